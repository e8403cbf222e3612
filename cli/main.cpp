#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "tessary-cli 2.0: the headless batch runner of Tessary.\n";
    return 0;
}
