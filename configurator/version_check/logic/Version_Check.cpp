/*
 * Builds the URLs of the version server, turns version texts into comparable integers and decides
 * whether a reply is newer than the running program. The query is passed in as a function, so the
 * decision works with any source of replies, and an empty function counts as an empty reply.
 */
#include "Version_Check.h"

#include "Event_Loop_Wait.h"
#include "Http_Version_Query.h"
#include "UComon.h"

QString Maker_Web_Host()
{
    return QStringLiteral(PLEXOR_WEB_HOST);
}

static QString Without_Trailing_Slash(QString base_url)
{
    while (base_url.endsWith(QLatin1Char('/')))
        base_url.chop(1);
    return base_url;
}

QString Version_Query_Url(const QString& base_url, const QString& sw_code)
{
    return Without_Trailing_Slash(base_url) + QStringLiteral("/home/download/GetversionSW.asp?nomesw=")
           + sw_code;
}

QUrl Download_Page_Url(const QString& base_url)
{
    return QUrl(Without_Trailing_Slash(base_url) + QStringLiteral("/Home/download/download.asp#HD48270"));
}

int Conv_Version(const QString& Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString version = (blank >= 0 ? Ver_str.mid(blank + 1) : Ver_str).trimmed();
    if (version.size() < 5)
        return -1;
    // Index 1, the place of the point, is skipped without a look, and anything after index 4 is
    // ignored: "2.1015" also gives 2101.
    const QString digits = QString(version[0]) + version[2] + version[3] + version[4];
    int number = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        number = number * 10 + (c.unicode() - '0');
    }
    return number;
}

bool Reply_Is_Newer(const QString& reply, const QString& own_version)
{
    const QString normalised = reply.toUpper().trimmed();
    if (normalised.isEmpty() || normalised == No_Version_Reply)
        return false;
    const int own = Conv_Version(own_version);
    // Trimmed first, since a leading blank would be taken for the separator and leave "VER. 2.101"
    // as the number part, which reads as -1.
    const int published = Conv_Version(reply.trimmed());
    return own != -1 && published != -1 && published > own;
}

Version_Query Make_Version_Query(const QString& base_url, int timeout_ms)
{
    const QString url = Version_Query_Url(base_url, SW_Code_Text);
    // url is copied because the returned function outlives this call. The inner lambda borrows
    // reply and url, so Run must not return before it has finished.
    return [url, timeout_ms]() {
        QString reply;
        Event_Loop_Wait(User_Input::Held).Run([&reply, &url, timeout_ms]() {
            reply = Http_Get_Version_Reply(url, timeout_ms);
        });
        return reply;
    };
}

bool Check_Version(const Version_Query& query)
{
    const QString reply = query ? query() : QString();
    return Reply_Is_Newer(reply, SW_Version);
}
