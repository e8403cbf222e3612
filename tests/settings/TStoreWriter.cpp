// Test helper: writes <count> counters named "<prefix>_<i>" into the settings store, one
// write per value, so that two of these running at once exercise the cross-process lock.

#include <QString>
#include <cstdlib>

#include "OtherFunc.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const QString prefix = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i)
        if (!RegWriteInteger(QStringLiteral("%1_%2").arg(prefix).arg(i), i)) return 1;
    return 0;
}
