#pragma once

// The tips file "Answers.dat" and the draw of the next tip, kept apart from the window so the
// rules can be checked without one.
//
// One tip per line: the first character is "1" when the tip has a picture, the second is a
// separator that is never shown, the rest is the tip's text. A tip with a picture carries
// "<IMAGE>" and the picture's file name (under "Resourse/Help/") at the end of its text.

#include <QString>
#include <QStringList>

class TRandom;

struct TAnswerTip {
    QString text;  // what the window shows
    bool hasPicture = false;
    QString pictureName;  // the file under "Resourse/Help/"; empty when none is named
};

// The marker is searched, letter case significant, in the line without its last character, so
// it counts only when something follows it. It cuts the text on every line; only a tip with a
// picture keeps the name after it.
TAnswerTip ParseAnswerLine(const QString& line);

// The file's lines (CR LF, LF or CR; a final line break ends the last line rather than
// starting an empty one), decoded by its byte-order mark, else as UTF-8 when valid, else as
// Windows-1251. Empty when the file is missing or unreadable.
QStringList LoadAnswerLines(const QString& path);

// The index of the next tip for a file of `count` lines: drawn uniformly from 0 to count - 2
// (the last line is never drawn; 0 for a single line) and never `lastLoad` again, unless
// only one index can be drawn at all (files of one or two lines), which is then shown again.
// -1 when there is no line.
int DrawAnswerIndex(int count, int lastLoad, TRandom& random);
