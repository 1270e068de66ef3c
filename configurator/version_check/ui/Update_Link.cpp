/*
 * Builds the link to the download page and ties the periodic version check to a label. The timer
 * logic gets two callbacks, one that runs Check and one that shows or hides the label by its
 * result. A click goes from the label through LL_UpdateLinkClick to Open. Check and Open are
 * looked up at each call, so they can be replaced after construction.
 */
#include "Update_Link.h"

#include "ULanguage.h"
#include "Version_Check.h"
#include "Version_Update_Timer.h"

#include <QDesktopServices>

QString Update_Link_Html(const QString& visible_text, const QUrl& target)
{
    // Both values go into one arg call, so a percent code in the address, such as %20, is not
    // taken for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), visible_text.toHtmlEscaped());
}

void Set_Download_Link(QLabel* label, const QString& text, const QString& base_url)
{
    label->setTextFormat(Qt::RichText);
    label->setText(Update_Link_Html(text, Download_Page_Url(base_url)));
}

void Open_Link(const QString& target)
{
    QDesktopServices::openUrl(QUrl(target));
}

Update_Link_Timer::Update_Link_Timer(QTimer* timer, QLabel* LL_Update, const QString& base_url,
                                     QObject* parent, std::function<bool()> check)
    : QObject(parent), Check(std::move(check)), Label(LL_Update), Base_Url(base_url)
{
    if (!Check)
        Check = [query = Make_Version_Query(base_url)]() { return Check_Version(query); };
    Timer_Logic = new Version_Update_Timer(
        timer, [this]() { return Check && Check(); }, [this](bool newer) { Show_Update_Link(newer); }, this);
    // With this off the label emits linkActivated instead of opening the address itself.
    Label->setOpenExternalLinks(false);
    Label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(Label, &QLabel::linkActivated, this, &Update_Link_Timer::LL_UpdateLinkClick);
}

void Update_Link_Timer::Timer_UpdateTimer()
{
    Timer_Logic->Timer_UpdateTimer();
}

void Update_Link_Timer::LL_UpdateLinkClick(const QString& link)
{
    if (Open)
        Open(link);
}

void Update_Link_Timer::Show_Update_Link(bool newer)
{
    if (newer) {
        Set_Download_Link(Label, Texts.value(19), Base_Url);
        Label->show();
    } else {
        Label->hide();
    }
}
