#include <QCoreApplication>
#include <QTextStream>

// The main window is not built yet: say what this program is and how to use the batch runner.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "Tessary 2.0: watermarks a batch of photos.\n"
                           "The window is not built yet; use tessary-cli for batches.\n";
    return 0;
}
