/*
 * Brings parameter changes into ParGen.xml. Change_Par_Gen and Save_Dialog_Par_Gen each take the
 * folder's lock, read the current file, work out the new values and end in Save_Checked_Par_Gen,
 * which runs the checks before it writes. Save_Checked_Par_Gen takes no lock itself, so a caller
 * that bases its values on the file must already hold it. An empty optional means saved; a refusal
 * says which step stopped.
 */
#include "Par_Gen_Save.h"
#include "Folder_Lock.h"
#include "Par_Gen_File.h"

std::optional<Par_Gen_Save_Refusal> Save_Checked_Par_Gen(const QString& path, const Par_Gen_Values& values)
{
    if (std::optional<Par_Gen_Value_Fault> fault = First_Invalid_Value(values))
        return Par_Gen_Save_Refusal{fault, std::nullopt, {}, {}, Par_Gen_Save_Step::Checks};
    if (std::optional<Par_Gen_Rule_Failure> failure = First_Failing_Rule(values)) {
        const Par_Gen_Element element = Field_Element(failure->Field);
        const int* position = values.Position(element);
        // The fields that rules report are stop bits, held as positions, or the timeout and
        // address bytes, held as text. So when Position gives null, Text has a value and may be
        // dereferenced.
        return Par_Gen_Save_Refusal{std::nullopt,
                                    failure,
                                    {},
                                    position ? QString::number(*position) : *values.Text(element),
                                    Par_Gen_Save_Step::Checks};
    }
    if (const Result<> written = Write_Par_Gen_File(path, values); !written)
        return Par_Gen_Save_Refusal{
            std::nullopt, std::nullopt, written.Error_Message(), {}, Par_Gen_Save_Step::Checks};
    return std::nullopt;
}

std::optional<Par_Gen_Save_Refusal> Change_Par_Gen(const QString& project_dir, const Par_Gen_Change& change,
                                                   int lock_wait_ms, const std::atomic<int>* stop)
{
    auto refused = [](Par_Gen_Save_Step step, const QString& message) {
        return std::optional<Par_Gen_Save_Refusal>(
            Par_Gen_Save_Refusal{std::nullopt, std::nullopt, message, {}, step});
    };
    // The local pointer keeps the lock object alive until the function returns, so reading,
    // changing and writing form one step. Letting go of it earlier would allow another writer's
    // change to be overwritten.
    const Result<std::shared_ptr<Folder_Lock>> lock = Folder_Lock::Take(project_dir, lock_wait_ms, stop);
    if (!lock)
        return refused(Par_Gen_Save_Step::Lock, lock.Error_Message());
    const QString path = project_dir + QLatin1Char('/') + Par_Gen_File_Name;
    Result<Par_Gen_Values> values = Read_Par_Gen_File(path);
    if (!values)
        return refused(Par_Gen_Save_Step::Read, values.Error_Message());
    // The change edits the values in memory, so one that fails halfway leaves the file as it was.
    if (const Result<> changed = change(values.Value()); !changed)
        return refused(Par_Gen_Save_Step::Change, changed.Error_Message());
    return Save_Checked_Par_Gen(path, values.Value());
}

namespace {

template <typename T>
void Take_If_Changed(const T& shown, const T& edited, T& merged)
{
    if (edited != shown)
        merged = edited;
}

} // namespace

Par_Gen_Values Merge_Dialog_Changes(const Par_Gen_Values& shown, const Par_Gen_Values& edited,
                                    const Par_Gen_Values& current)
{
    // Starting from the file's values keeps whatever the user left alone. If the dialog showed 3
    // and the file now has 4, an edit to 5 gives 5, and no edit gives 4. Where both sides changed
    // a parameter the dialog wins, and a device list is taken whole, not entry by entry.
    Par_Gen_Values merged = current;
    for (const Par_Gen_Element element : Par_Gen_Elements) {
        if (merged.Position(element))
            Take_If_Changed(*shown.Position(element), *edited.Position(element), *merged.Position(element));
        else if (merged.Text(element))
            Take_If_Changed(*shown.Text(element), *edited.Text(element), *merged.Text(element));
        else if (merged.List(element))
            Take_If_Changed(*shown.List(element), *edited.List(element), *merged.List(element));
    }
    // None of the three accessors returns the gateway switch, so the loop misses it.
    Take_If_Changed(shown.Ethernet_EN_GAT, edited.Ethernet_EN_GAT, merged.Ethernet_EN_GAT);
    return merged;
}

std::optional<Par_Gen_Save_Refusal> Save_Dialog_Par_Gen(const QString& project_dir,
                                                        const Par_Gen_Values& shown,
                                                        const Par_Gen_Values& edited, int lock_wait_ms)
{
    const Result<std::shared_ptr<Folder_Lock>> lock = Folder_Lock::Take(project_dir, lock_wait_ms);
    if (!lock)
        return Par_Gen_Save_Refusal{
            std::nullopt, std::nullopt, lock.Error_Message(), {}, Par_Gen_Save_Step::Lock};
    const QString path = project_dir + QLatin1Char('/') + Par_Gen_File_Name;
    // A file that cannot be read is replaced by what the dialog shows, as
    // without another writer.
    const Result<Par_Gen_Values> current = Read_Par_Gen_File(path);
    // The checks run on the merged values because two harmless changes can clash: with Ethernet,
    // parity set in the file and 2 stop bits chosen in the dialog fail together.
    return Save_Checked_Par_Gen(path,
                                current ? Merge_Dialog_Changes(shown, edited, current.Value()) : edited);
}
