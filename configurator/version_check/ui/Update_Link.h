#pragma once
// The link labels that lead to a newer version, and the main window's
// update timer wired to its link label.
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>

class Version_Update_Timer;

// Rich text of a link to target with the visible text.
QString Update_Link_Html(const QString& visible_text, const QUrl& target);

// Turns label into a link to the download page on base_url, showing text.
void Set_Download_Link(QLabel* label, const QString& text, const QString& base_url);

// Opens a link's target in the user's browser; a failure is not reported.
void Open_Link(const QString& target);

// The main window's update timer and its link label LL_Update: each tick
// runs the version check; a newer version shows the link (text 19),
// anything else hides it. A click on the link opens the download page.
class Update_Link_Timer : public QObject
{
    Q_OBJECT
public:
    // check: the version check; by default the query to base_url.
    Update_Link_Timer(QTimer* timer, QLabel* LL_Update, const QString& base_url, QObject* parent = nullptr,
                      std::function<bool()> check = {});

    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& link);

    // The version check (true: a newer version is published); tests replace it.
    std::function<bool()> Check;
    // Opens a clicked link; tests replace it.
    std::function<void(const QString&)> Open = Open_Link;

private:
    void Show_Update_Link(bool newer);

    QLabel* Label;
    QString Base_Url;
    Version_Update_Timer* Timer_Logic;
};
