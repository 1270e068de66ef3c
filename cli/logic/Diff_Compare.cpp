#include "Diff_Compare.h"
#include "Decode_Device_Image.h"
#include <QSet>

namespace {

// A side as the comparison sees it: the values it shows, the values it is
// compared by, and the elements it holds.
struct Compared_Side
{
    Par_Gen_Values Shown;
    Par_Gen_Values Values;
    bool Without_Par_Gen = false;
    QSet<QString> Not_Held;
    QStringList Warnings;
};

Compared_Side Folder_As_Is(const Diff_Side& side)
{
    return {side.Values, side.Values, !side.Has_Par_Gen, {}, {}};
}

// A folder's image holds the files of the other side only, so both go
// through the same decoding.
Image_Bytes Cut_To(const Image_Bytes& image, const Image_Bytes& shape)
{
    return {shape.Bank_Table.isEmpty() ? QByteArray() : image.Bank_Table,
            shape.Record_Image.isEmpty() ? QByteArray() : image.Record_Image,
            shape.ID_Tables.isEmpty() ? QByteArray() : image.ID_Tables};
}

// The element names of "Name = value" notes.
QSet<QString> Names_Of(const QStringList& notes)
{
    QSet<QString> names;
    for (const QString& note : notes)
        names.insert(note.section(QStringLiteral(" = "), 0, 0));
    return names;
}

Result<Compared_Side> Through_Image(const Diff_Side& side, const Image_Bytes& image)
{
    const Result<Decoded_Configuration> decoded = Decode_Device_Image(image);
    if (!decoded)
        return Fail(QStringLiteral("%1: %2").arg(side.Label, decoded.Error_Message()));
    const Decoded_Configuration& d = decoded.Value();
    Compared_Side out{d.Values, d.Values, d.Without_Par_Gen, Names_Of(d.Not_Held), {}};
    // The record counts the IDs; the IDs themselves are in bankK2.bin.
    if (image.Bank_Table.isEmpty() && image.ID_Tables.isEmpty()) {
        out.Not_Held.insert(Par_Gen_Name(Par_Gen_Element::Port_1_Devices));
        out.Not_Held.insert(Par_Gen_Name(Par_Gen_Element::Port_0_Devices));
    }
    if (side.Source == Diff_Source::Folder) {
        out.Shown = side.Values;
        return out;
    }
    for (const QString& warning : d.Warnings)
        out.Warnings << QStringLiteral("%1: %2").arg(side.Label, warning);
    return out;
}

// A folder's stored value where its image reads back otherwise (the device
// types without and with Ethernet port build the same record, a missing
// ParGen.xml builds a record with no time-out) says so.
Shown_Value Show(const Compared_Side& side, Par_Gen_Element element)
{
    Shown_Value shown = Show_Value(side.Shown, element);
    if (!Same_Value(side.Shown, side.Values, element)) {
        const QString read = Show_Value(side.Values, element).Text;
        shown.Meaning +=
            QStringLiteral("; its image reads as %1").arg(read.isEmpty() ? QStringLiteral("\"\"") : read);
    }
    return shown;
}

Shown_Value Presence(bool without_par_gen)
{
    if (without_par_gen)
        return {QStringLiteral("missing"), QStringLiteral("missing"),
                QStringLiteral("a new configuration, never saved: every parameter at its first value")};
    return {QStringLiteral("present"), QStringLiteral("present"), QString()};
}

Diff_Outcome Compare(const Compared_Side& a, const Compared_Side& b)
{
    Diff_Outcome out;
    out.Warnings << a.Warnings << b.Warnings;
    if (a.Without_Par_Gen != b.Without_Par_Gen)
        out.Differences.push_back(
            {Par_Gen_Presence_Name, Presence(a.Without_Par_Gen), Presence(b.Without_Par_Gen)});
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        const QString name = Par_Gen_Name(element);
        if (a.Not_Held.contains(name) || b.Not_Held.contains(name)) {
            out.Not_Compared << name;
            continue;
        }
        if (Same_Value(a.Values, b.Values, element))
            continue;
        Diff_Line line{name, Show(a, element), Show(b, element)};
        if (const QStringList* list = a.Shown.List(element)) {
            if (const QString change = List_Change(*list, *b.Shown.List(element)); !change.isEmpty())
                line.B.Meaning += QStringLiteral("; ") + change;
        }
        out.Differences.push_back(line);
    }
    return out;
}

} // namespace

Result<Diff_Outcome> Compare_Sides(const Diff_Side& a, const Diff_Side& b)
{
    const bool both_folders = a.Source == Diff_Source::Folder && b.Source == Diff_Source::Folder;
    if (both_folders)
        return Compare(Folder_As_Is(a), Folder_As_Is(b));
    const Image_Bytes image_a = a.Source == Diff_Source::Folder ? Cut_To(a.Image, b.Image) : a.Image;
    const Image_Bytes image_b = b.Source == Diff_Source::Folder ? Cut_To(b.Image, a.Image) : b.Image;
    const Result<Compared_Side> side_a = Through_Image(a, image_a);
    if (!side_a)
        return Fail(side_a.Error_Message());
    const Result<Compared_Side> side_b = Through_Image(b, image_b);
    if (!side_b)
        return Fail(side_b.Error_Message());
    return Compare(side_a.Value(), side_b.Value());
}
