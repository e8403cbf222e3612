// Test helper for the single-instance hand-over between real processes.
//   primary            becomes the primary, prints "ready", then "received:<argument>" for
//                      every hand-over; ends after receiving "quit"
//   secondary <arg>    hands <arg> over; exit code 0 when the primary handled it, 3 when this
//                      process became the primary itself, 4 when the primary was not reached

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "TPlatform.h"

namespace {

const std::u16string kName = u"TsrykW9wmnj398rf8s8";

int RunPrimary(QCoreApplication& app) {
    tplatform::TSingleInstance instance(kName);
    if (!instance.TryBecomePrimary()) return 5;
    QTextStream out(stdout);
    const bool listening = instance.Listen([&](const std::u16string& argument) {
        const QString text = QString::fromStdU16String(argument);
        out << "received:" << text << Qt::endl;
        if (text == u"quit") app.quit();
    });
    if (!listening) return 6;
    out << "ready" << Qt::endl;
    return app.exec();
}

int RunSecondary(const QString& argument) {
    tplatform::TSingleInstance instance(kName);
    if (instance.TryBecomePrimary()) return 3;
    return instance.SendToPrimary(argument.toStdU16String()) ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == u"primary") return RunPrimary(app);
    if (args.size() >= 2 && args[1] == u"secondary")
        return RunSecondary(args.size() >= 3 ? args[2] : QString());
    return 2;
}
