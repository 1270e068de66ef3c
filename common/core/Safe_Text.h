#pragma once
// Text that came from outside (a key of an imported file, a cell of a
// targets file, a typed name) as a message may show it: a file cannot set
// the terminal's title or clear its screen, and a 10 MB key does not give
// 10 MB on standard error.
#include <QString>

// The characters kept of an untrusted text before it is cut.
inline constexpr int Safe_Text_Chars = 80;

enum class Safe_Text_For
{
    // A line for a terminal or a log: control characters (C0, DEL, C1,
    // the line and paragraph separators and the bidirectional controls)
    // written as \xHH or \uHHHH.
    Terminal,
    // A JSON string value: cut only, since the JSON writer escapes
    // control characters as JSON does.
    Json,
};

// `text` cut to `max_chars` characters with a note of how much was left
// out ("... (10485760 characters in all)"), escaped for where it goes.
QString Safe_Text(const QString& text, Safe_Text_For where = Safe_Text_For::Terminal,
                  int max_chars = Safe_Text_Chars);

// True for a character that Safe_Text escapes on a terminal.
bool Is_Unsafe_Char(QChar c);
