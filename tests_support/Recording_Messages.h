#pragma once

#include "User_Messages.h"

#include <QStringList>

#include <deque>
#include <vector>

// Records what a window told or asked the user, and answers questions from
// a queue of prepared answers (No once the queue is empty).
class Recording_Messages : public User_Messages
{
public:
    struct Entry
    {
        enum Kind
        {
            Error,
            Warning,
            Question
        } What;
        QString Text;
    };

    void Error(const QString& text) override { Seen.push_back({Entry::Error, text}); }
    void Warning(const QString& text) override { Seen.push_back({Entry::Warning, text}); }
    bool Ask_Yes_No(const QString& text, bool) override
    {
        Seen.push_back({Entry::Question, text});
        if (Answers.empty())
            return false;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    // The texts of one kind, in the order they came.
    QStringList Texts_Of(Entry::Kind kind) const
    {
        QStringList texts;
        for (const Entry& entry : Seen)
            if (entry.What == kind)
                texts.append(entry.Text);
        return texts;
    }

    std::deque<bool> Answers;
    std::vector<Entry> Seen;
};
