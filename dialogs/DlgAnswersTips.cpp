#include "DlgAnswersTips.h"

#include <QFile>

#include "TRandom.h"
#include "TTextDecoding.h"

namespace {

const QString kImageMarker = QStringLiteral("<IMAGE>");
constexpr qsizetype kTextStart = 2;  // after the flag and the separator
// A tips file is a few kilobytes; more than this is not one.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

}  // namespace

TAnswerTip ParseAnswerLine(const QString& line) {
    TAnswerTip tip;
    tip.hasPicture = line.startsWith(u'1');
    const qsizetype marker = line.left(line.size() - 1).indexOf(kImageMarker);
    if (marker < 0) {
        tip.text = line.mid(kTextStart);
        return tip;
    }
    tip.text = line.mid(kTextStart, std::max<qsizetype>(0, marker - kTextStart));
    if (tip.hasPicture) tip.pictureName = line.mid(marker + kImageMarker.size());
    return tip;
}

QStringList LoadAnswerLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text = DecodeText(file.read(kMaxFileBytes)).text;
    if (text.isEmpty()) return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}

int DrawAnswerIndex(int count, int lastLoad, TRandom& random) {
    if (count <= 0) return -1;
    const int range = count - 1;
    if (range <= 1) return 0;  // one index only: drawing "another" would never end
    int index = random.Random(range);
    while (index == lastLoad) index = random.Random(range);
    return index;
}
