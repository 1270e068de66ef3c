/*
 * Asks one device in up to two sessions. The first makes a single request with short waits to
 * learn whether a boot loader answers; only then does a second one, with the session's default
 * timing, read the configuration, which is then decoded. Both go through In_Session, which ties
 * them to the stop relay and opens and closes them. Failures are not returned as errors but
 * collected in one Probe_Result: Answer tells how the first session went, Configuration_Problem
 * what went wrong after it.
 */
#include "Scan_Probe.h"
#include "Diff_Values.h"
#include "Ethernet_Device_Session.h"
#include "Memory_Map.h"
#include "Read_Device.h"
#include "Serial_Device_Session.h"
#include <QSet>

namespace {

// The first request is asked once: a port without a boot loader costs
// the reply wait and no more.
std::unique_ptr<Device_Session> Probe_Session(const Update_Target& target, const Probe_Timing& timing)
{
    if (target.Kind == Target_Kind::Ethernet)
        return std::make_unique<Ethernet_Device_Session>(target.Address, target.Boot_Port,
                                                         Lan_Client_Timing{timing.Ethernet_Reply_Ms, 1});
    Link_Timing link;
    link.Data_Reply_Ms = timing.Serial_Reply_Ms;
    // A second attempt would double the wait at a silent port, from 500 ms to 1000 ms with the
    // default timing.
    link.Max_Block_Attempts = 1;
    link.Settle_Quiet_Ms = 0;
    return std::make_unique<Serial_Device_Session>(target.Port_Path, link);
}

// The one harmless request: read the first block of the configuration
// section, or ask the Ethernet boot loader for its memory size.
Device_Outcome First_Request(Device_Session& session, Target_Kind kind)
{
    // The casts are unchecked, so kind must be the one Probe_Session chose the session by. The
    // size and the block are dropped; only the outcome counts.
    if (kind == Target_Kind::Ethernet) {
        uint32_t size = 0;
        return static_cast<Ethernet_Device_Session&>(session).Info(size);
    }
    QByteArray block;
    return static_cast<Serial_Device_Session&>(session).Read_Section(Memory_Map::Configuration_Section,
                                                                     Memory_Map::Block_Size, block);
}

// The first failure is the one returned: an error of work hides one of Close, but a failed Close
// after good work fails the whole. If Open fails, neither work nor Close is called.
Device_Outcome In_Session(Device_Session& session, Stop_Relay& relay,
                          const std::function<Device_Outcome(Device_Session&)>& work)
{
    const Stop_Relay::Attached attached(relay, &session);
    Device_Outcome outcome = session.Open();
    if (!outcome)
        return outcome;
    outcome = work(session);
    const Device_Outcome closed = session.Close();
    return outcome ? closed : outcome;
}

// Answer is left alone, so a device that stops answering here still counts as a boot loader.
// Configuration and Image are set only once reading, building the image and decoding have all
// succeeded.
void Read_Configuration(const Update_Target& target, Stop_Relay& relay, Probe_Result& result)
{
    // The cast to the base pointer gives both branches of the conditional a common type.
    const std::unique_ptr<Device_Session> session =
        target.Kind == Target_Kind::Ethernet ? std::unique_ptr<Device_Session>(
            std::make_unique<Ethernet_Device_Session>(target.Address, target.Boot_Port))
                                             : std::make_unique<Serial_Device_Session>(target.Port_Path);
    Device_Content held;
    const Device_Outcome read = In_Session(*session, relay, [&](Device_Session& s) {
        return s.Read_Part(Device_Part::Configuration, Configuration_Shape(target.Kind), held, {});
    });
    // Only a failed read sets Reason; a failed image or decoding leaves it empty and fills
    // Configuration_Problem alone.
    if (!read) {
        result.Reason = Cause_Word(read.Cause);
        result.Configuration_Problem = QStringLiteral("cannot read the configuration: ") + read.Detail;
        return;
    }
    const Result<Image_Bytes> image = Configuration_Image(target, held);
    // A failed image is passed on as a failed decoding, so that one check below handles both.
    const Result<Decoded_Configuration> decoded =
        image ? Decode_Device_Image(image.Value())
              : Result<Decoded_Configuration>(Fail(image.Error_Message()));
    if (!decoded) {
        result.Configuration_Problem = decoded.Error_Message();
        return;
    }
    result.Has_Configuration = true;
    result.Configuration = decoded.Value();
    result.Image = image.Value();
}

// Giving all texts in one arg call fills them in a single pass, so a "%1" inside a value would not
// be replaced again.
QString Port_Line(const Par_Gen_Values& v, const QString& name, Par_Gen_Element baud, Par_Gen_Element parity,
                  Par_Gen_Element stop)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(name, Show_Value(v, baud).Meaning, Show_Value(v, parity).Meaning, Show_Value(v, stop).Meaning);
}

} // namespace

// These words go into the JSON output, where scripts may compare them.
QString Answer_Word(Probe_Answer answer)
{
    switch (answer) {
    case Probe_Answer::Boot_Loader:
        return QStringLiteral("boot-loader");
    case Probe_Answer::Failed:
        return QStringLiteral("failed");
    case Probe_Answer::Silent:
        break;
    }
    return QStringLiteral("silent");
}

Probe_Result Probe_Target(const Update_Target& target, const Probe_Timing& timing, Stop_Relay& relay)
{
    Probe_Result result;
    {
        // The block ends this session's life before Read_Configuration creates its own for the
        // same target, so the device has one session at a time here.
        const std::unique_ptr<Device_Session> probe = Probe_Session(target, timing);
        const Device_Outcome first =
            In_Session(*probe, relay, [&](Device_Session& s) { return First_Request(s, target.Kind); });
        if (!first) {
            // Only Silent_Device counts as silence; every other cause, such as a port that cannot
            // be opened, becomes Failed.
            const bool silent = first.Cause == Device_Cause::Silent_Device;
            result.Answer = silent ? Probe_Answer::Silent : Probe_Answer::Failed;
            result.Reason = Cause_Word(first.Cause);
            result.Detail = first.Detail;
            return result;
        }
    }
    result.Answer = Probe_Answer::Boot_Loader;
    Read_Configuration(target, relay, result);
    return result;
}

QString Configuration_Summary(const Decoded_Configuration& c)
{
    using E = Par_Gen_Element;
    const Par_Gen_Values& v = c.Values;
    QStringList parts{
        Show_Value(v, E::Device_Type_Type).Meaning,
        Port_Line(v, QStringLiteral("master"), E::Port_Master_Baud, E::Port_Master_Par,
                  E::Port_Master_StopBits),
        Port_Line(v, QStringLiteral("port 0"), E::Port_0_Baud, E::Port_0_Par, E::Port_0_StopBits),
        Port_Line(v, QStringLiteral("port 1"), E::Port_1_Baud, E::Port_1_Par, E::Port_1_StopBits)};
    // One entry that starts with "Ethernet_IP" is enough to drop the address. With an empty
    // Not_Held the address is shown, since none_of is true for an empty range.
    const bool holds_address = std::none_of(c.Not_Held.begin(), c.Not_Held.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("Ethernet_IP"));
    });
    if (holds_address)
        parts << Show_Value(v, E::Ethernet_IP1).Meaning;
    return parts.join(QStringLiteral("; "));
}
