/*
 * Derives the page link and the shown address from PLEXOR_WEB_HOST.
 */
#include "Home_Page.h"

QUrl Home_Page_Url()
{
    return QUrl(QStringLiteral(PLEXOR_WEB_HOST) + QStringLiteral("/HOME/default.asp?frompg=ZE48270"));
}

QString Web_Address_Text()
{
    const QString host = QUrl(QStringLiteral(PLEXOR_WEB_HOST)).host();
    // A value without a scheme parses with no host, so it is shown whole.
    return host.isEmpty() ? QStringLiteral(PLEXOR_WEB_HOST) : host;
}
