#include <QGuiApplication>

#include "KelvoConsts.h"
#include "TCliCommands.h"
#include "TCliExitCode.h"
#include "TCliOptions.h"
#include "TTerminal.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Every photo needs buffers of the photo's size again. Kept in the heap once freed, they are
// reused by the next photo instead of being mapped and faulted in afresh (which costs as much
// as decoding on some machines). Memory stays at its peak: a few photos. One arena, because a
// worker thread's own arena maps a photo-sized block afresh whatever the settings say; the
// workers allocate a few large blocks per photo, so sharing the arena's lock costs nothing.
void KeepPhotoBuffersInTheHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    KeepPhotoBuffersInTheHeap();
    // Text watermarks need fonts, which need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const TCliParseResult parsed = ParseCliOptions(QCoreApplication::arguments());
    if (!parsed.Options) {
        TTerminal::PrintError(
            QStringLiteral("tessary-cli: %1\nTry 'tessary-cli --help'.\n").arg(parsed.Error));
        return kExitBadInput;
    }
    switch (parsed.Options->Command) {
        case TCliCommand::Help:
            TTerminal::PrintOutput(CliHelpText());
            return kExitOk;
        case TCliCommand::Version:
            TTerminal::PrintOutput(KelvoConsts::ProgramVersion + QLatin1Char('\n'));
            return kExitOk;
        case TCliCommand::Apply:
            return RunApply(*parsed.Options);
        case TCliCommand::Preview:
            return RunPreview(*parsed.Options);
    }
    return kExitBadInput;
}
