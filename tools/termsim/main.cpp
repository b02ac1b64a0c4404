// Terminal simulator: speaks the terminal protocols against the client.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "termsim: no terminal protocol is available yet\n";
    return 2;
}
