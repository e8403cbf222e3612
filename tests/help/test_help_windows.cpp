// The tips window and its file, the about box, the help pages and the update prompt.

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "DlgAbout.h"
#include "DlgAboutLinks.h"
#include "DlgAnswers.h"
#include "DlgAnswersTips.h"
#include "DlgUpdate.h"
#include "KelvoConsts.h"
#include "OtherFunc.h"
#include "TDownLoader.h"
#include "TModalAnswer.h"
#include "TRandom.h"
#include "TTestHttpServer.h"

using namespace Qt::Literals::StringLiterals;

// Qt Test class: each private slot is one test, and a slot ending in _data fills the table that
// its namesake then runs once per row.
class TestHelpWindows : public QObject {
    Q_OBJECT

private slots:
    void ParsesTipLines_data();
    void ParsesTipLines();
    void SplitsTheFileIntoLines_data();
    void SplitsTheFileIntoLines();
    void DrawsWithoutRepeating();
    void ShortFilesDoNotDrawForever();
    void TipsWindowShowsTextAndPicture();
    void TipsWindowWithoutFile();
    void NotShowThisSwitchesTipsOff();
    void InstalledTipsAreWellFormed();
    void HelpPagesResolve();
    void AboutBoxTextsAndLinks();
    void UpdatePrompt_data();
    void UpdatePrompt();
};

namespace {

// Creates the parent folders first, so nested paths such as Resourse/Help/red.png can be written.
// A failed open writes nothing and reports nothing, and the path is returned so calls can be
// nested.
QString WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

// Encodes a one-colour picture of the given size as PNG bytes in memory, for tips that name a
// picture.
QByteArray Png(QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

void TestHelpWindows::ParsesTipLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QString>("picture");

    // The rows pin the line format: the first character is the picture flag, the second is a
    // separator of any kind, and the rest is text. The first case-sensitive <IMAGE> ends the text
    // and starts the picture name.
    QTest::newRow("picture") << u"1|Текст совета<IMAGE>pic.png"_s << u"Текст совета"_s << true
                             << u"pic.png"_s;
    QTest::newRow("no picture") << u"0|Просто текст "_s << u"Просто текст "_s << false << QString();
    QTest::newRow("any separator") << u"0#a|b"_s << u"a|b"_s << false << QString();
    // When nothing follows the marker, the text is kept whole with the marker in it. The name is
    // then empty even though the flag asks for a picture.
    QTest::newRow("marker at the end is text")
        << u"1|Текст<IMAGE>"_s << u"Текст<IMAGE>"_s << true << QString();
    QTest::newRow("one character after the marker") << u"1|Т<IMAGE>x"_s << u"Т"_s << true << u"x"_s;
    // With flag 0 the marker still cuts the text, but the name after it is dropped.
    QTest::newRow("marker without the flag cuts the text")
        << u"0|Текст<IMAGE>pic.png"_s << u"Текст"_s << false << QString();
    QTest::newRow("marker case matters")
        << u"1|Текст<image>pic.png"_s << u"Текст<image>pic.png"_s << true << QString();
    // The marker is found at position 0, before the text would begin, so the text is empty. The
    // flag character '<' is not '1', so no picture is asked for.
    QTest::newRow("marker inside the flag columns")
        << u"<IMAGE>pic.png"_s << QString() << false << QString();
    QTest::newRow("flag only") << u"1"_s << QString() << true << QString();
    QTest::newRow("empty") << QString() << QString() << false << QString();
}

// Runs ParseAnswerLine on each row and checks all three fields of the resulting TAnswerTip.
void TestHelpWindows::ParsesTipLines() {
    QFETCH(QString, line);
    QFETCH(QString, text);
    QFETCH(bool, hasPicture);
    QFETCH(QString, picture);
    const TAnswerTip tip = ParseAnswerLine(line);
    QCOMPARE(tip.text, text);
    QCOMPARE(tip.hasPicture, hasPicture);
    QCOMPARE(tip.pictureName, picture);
}

void TestHelpWindows::SplitsTheFileIntoLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // CR LF, LF and a lone CR each end a line. A final break adds no empty line, but an empty line
    // before it is kept.
    QTest::newRow("CR LF, final break")
        << QByteArray("0|a\r\n0|b\r\n") << QStringList{u"0|a"_s, u"0|b"_s};
    QTest::newRow("LF and CR mixed")
        << QByteArray("0|a\n0|b\r0|c") << QStringList{u"0|a"_s, u"0|b"_s, u"0|c"_s};
    QTest::newRow("blank line kept")
        << QByteArray("0|a\r\n\r\n") << QStringList{u"0|a"_s, QString()};
    // A UTF-8 byte order mark is stripped. Bytes without a mark that are not valid UTF-8 are read
    // as Windows-1251.
    QTest::newRow("UTF-8 with BOM") << QByteArray(
                                           "\xEF\xBB\xBF"
                                           "0|ж\r\n")
                                    << QStringList{u"0|ж"_s};
    QTest::newRow("Windows-1251") << QByteArray("0|\xE6\xE8\xE7\xED\xFC")
                                  << QStringList{u"0|жизнь"_s};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

// Each row also checks that a file which does not exist gives an empty list, not an error.
void TestHelpWindows::SplitsTheFileIntoLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    QCOMPARE(LoadAnswerLines(WriteFile(dir.filePath(u"Answers.dat"_s), bytes)), lines);
    QCOMPARE(LoadAnswerLines(dir.filePath(u"missing.dat"_s)), QStringList{});
}

// 400 draws from ten lines: every index is between 0 and 8, so the tenth line is never drawn, and
// no index repeats the one before. All nine reachable indices must turn up. The fixed seed keeps
// the sequence repeatable.
void TestHelpWindows::DrawsWithoutRepeating() {
    TRandom random(20260101);
    int last = -1;
    std::set<int> seen;
    for (int draw = 0; draw < 400; ++draw) {
        const int index = DrawAnswerIndex(10, last, random);
        QVERIFY2(index >= 0 && index <= 8, "the last of 10 lines is never drawn");
        QVERIFY(index != last);
        seen.insert(index);
        last = index;
    }
    QCOMPARE(seen.size(), std::size_t(9));
}

// Edge cases of DrawAnswerIndex. With no lines it returns -1. With one or two lines only index 0
// can be drawn, so the same tip comes back rather than the loop running forever. With three lines
// indices 0 and 1 take turns.
void TestHelpWindows::ShortFilesDoNotDrawForever() {
    TRandom random(7);
    QCOMPARE(DrawAnswerIndex(0, -1, random), -1);
    for (int count : {1, 2}) {
        QCOMPARE(DrawAnswerIndex(count, -1, random), 0);
        QCOMPARE(DrawAnswerIndex(count, 0, random), 0);  // the one tip again
    }
    int last = -1;
    for (int draw = 0; draw < 10; ++draw) {  // three lines: two tips, taking turns
        const int index = DrawAnswerIndex(3, last, random);
        // The first draw, with last -1, may give either index; after that, 0 must be followed by 1
        // and 1 by 0.
        QCOMPARE(index, last < 0 ? index : 1 - last);
        last = index;
    }
}

// Four lines are written, but only the first three can be drawn, because the last line of the file
// is never picked.
void TestHelpWindows::TipsWindowShowsTextAndPicture() {
    QTemporaryDir program;
    WriteFile(program.filePath(u"Resourse/Help/red.png"_s), Png({40, 30}, Qt::red));
    WriteFile(program.filePath(u"Answers.dat"_s),
              "1|С картинкой<IMAGE>red.png\r\n"
              "1|Картинки нет на диске<IMAGE>missing.png\r\n"
              "0|Без картинки\r\n"
              "0|Последняя строка не показывается\r\n");
    // The window takes the program folder: it reads Answers.dat there and looks for pictures under
    // Resourse/Help.
    TFormUserAnswer window(nullptr, program.path());
    window.show();
    QCOMPARE(window.windowTitle(), u"Советы пользователям..."_s);
    // Answers() holds all four lines, including the one that is never shown.
    QCOMPARE(window.Answers().size(), 4);
    QVERIFY(window.BtnOk()->isDefault());

    // Go round until each tip has shown once; the order is random.
    std::set<int> seen;
    bool pictureShown = false;
    // Clicks OK up to 200 times to meet all three drawable tips; the loop stops as soon as three
    // have been seen.
    for (int click = 0; click < 200 && seen.size() < 3; ++click) {
        const int index = window.LastLoad();
        QVERIFY(index >= 0 && index <= 2);
        seen.insert(index);
        const QString text = window.LabelAnswer()->text();
        const bool pictureVisible = !window.ImageInfo()->isHidden();
        switch (index) {
            case 0:
                QCOMPARE(text, u"С картинкой"_s);
                QVERIFY(pictureVisible);
                // Samples a pixel inside the 40 x 30 red picture to check that it was loaded, not
                // merely that the label is visible.
                QCOMPARE(window.ImageInfo()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
                pictureShown = true;
                break;
            case 1:  // visible, keeping whatever it showed before
                QCOMPARE(text, u"Картинки нет на диске"_s);
                QVERIFY(pictureVisible);
                // When the named picture is missing, the old pixmap stays in place; this can only
                // be checked once an earlier tip has shown a picture.
                if (pictureShown) QVERIFY(!window.ImageInfo()->pixmap().isNull());
                break;
            case 2:
                QCOMPARE(text, u"Без картинки"_s);
                QVERIFY(!pictureVisible);
                break;
        }
        window.BtnOk()->click();
        QVERIFY(window.isVisible());  // "Хочу еще!" never closes it
    }
    QCOMPARE(seen.size(), std::size_t(3));
}

// An empty file and a missing file must look the same: the no-tips text, a hidden picture, OK
// disabled so no draw is attempted, and Cancel still enabled to close the window.
void TestHelpWindows::TipsWindowWithoutFile() {
    QTemporaryDir program;
    // One folder for both states: the file is first written empty, then removed.
    for (const bool fileExists : {true, false}) {  // an empty file, then none
        if (fileExists)
            WriteFile(program.filePath(u"Answers.dat"_s), {});
        else
            QFile::remove(program.filePath(u"Answers.dat"_s));
        TFormUserAnswer window(nullptr, program.path());
        QCOMPARE(window.LabelAnswer()->text(), TFormUserAnswer::NoTipsText());
        QVERIFY(window.ImageInfo()->isHidden());
        QVERIFY(!window.BtnOk()->isEnabled());
        QVERIFY(window.BtnCancel()->isEnabled());
    }
}

// The setting is forced to true first, so the click is seen changing it. The temp folder serves as
// program folder, since this test needs no tips.
void TestHelpWindows::NotShowThisSwitchesTipsOff() {
    QVERIFY(RegWriteBool(SettingNames::ShowHelpStart, true));
    TFormUserAnswer window(nullptr, QDir::tempPath());
    window.CheckBoxNotShowThis()->click();
    QCOMPARE(RegReadBool(SettingNames::ShowHelpStart), false);

    // Clearing the box again writes nothing: only the settings dialog switches tips back on.
    QVERIFY(RegWriteBool(SettingNames::ShowHelpStart, true));
    window.CheckBoxNotShowThis()->click();
    QVERIFY(!window.CheckBoxNotShowThis()->isChecked());
    QCOMPARE(RegReadBool(SettingNames::ShowHelpStart), true);
}

// Checks the tips that ship with the program: at least ten lines, each longer than two characters
// and starting with flag 0 or 1. Each must have non-empty text with no marker left in it. Every
// named picture must load from Resourse/Help, and there must be at least three.
void TestHelpWindows::InstalledTipsAreWellFormed() {
    const QDir files(QStringLiteral(TESSARY_HELP_FILES_DIR));
    const QStringList lines = LoadAnswerLines(files.filePath(u"Answers.dat"_s));
    QVERIFY(lines.size() >= 10);
    int pictures = 0;
    for (const QString& line : lines) {
        QVERIFY2(line.size() > 2 && (line[0] == u'0' || line[0] == u'1'), qPrintable(line));
        const TAnswerTip tip = ParseAnswerLine(line);
        QVERIFY2(!tip.text.trimmed().isEmpty(), qPrintable(line));
        QVERIFY2(!tip.text.contains(u"<IMAGE>"_s), qPrintable(line));
        // A picture is asked for exactly when a name is given, so a flag-1 line whose marker has
        // nothing after it fails here.
        QCOMPARE(tip.hasPicture, !tip.pictureName.isEmpty());
        if (!tip.hasPicture) continue;
        ++pictures;
        const QImage picture(files.filePath(u"Resourse/Help/"_s + tip.pictureName));
        QVERIFY2(!picture.isNull(), qPrintable(tip.pictureName));
    }
    QVERIFY(pictures >= 3);

    // The window reads them from the program's folder.
    TFormUserAnswer window(nullptr, files.path());
    QCOMPARE(window.Answers(), lines);
    QVERIFY(!window.LabelAnswer()->text().isEmpty());
}

// Resolves the help index from the help folder. Every src and href in it must point either to an
// id on the same page or to an existing local file, and more than ten references must be checked.
void TestHelpWindows::HelpPagesResolve() {
    const QString index = HelpFilePath(QStringLiteral(TESSARY_HELP_FILES_DIR));
    QVERIFY(index.endsWith(u"/help/index.html"_s));
    QFile file(index);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.contains(u"<html lang=\"ru\">"_s));

    // Every local picture, style sheet and anchor the page names exists.
    const QDir folder = QFileInfo(index).dir();
    // Both patterns see only double-quoted attribute values. Being static, they are compiled once.
    static const QRegularExpression reference(u"(?:src|href)=\"([^\"]+)\""_s);
    static const QRegularExpression anchor(u"id=\"([^\"]+)\""_s);
    QStringList ids;
    for (const auto& m : anchor.globalMatch(html)) ids << m.captured(1);
    int checked = 0;
    for (const auto& m : reference.globalMatch(html)) {
        const QString target = m.captured(1);
        // A reference starting with '#' is looked up among the page's ids with the '#' removed.
        if (target.startsWith(u'#')) {
            QVERIFY2(ids.contains(target.mid(1)), qPrintable(target));
        } else {
            QVERIFY2(!target.contains(u"://"_s), qPrintable(target));  // nothing from the web
            QVERIFY2(QFileInfo::exists(folder.filePath(target)), qPrintable(target));
        }
        ++checked;
    }
    QVERIFY(checked > 10);
}

// TFormAbout takes a callback that opens an address. The test collects the addresses instead of
// opening a browser.
void TestHelpWindows::AboutBoxTextsAndLinks() {
    QStringList opened;
    TFormAbout box(nullptr, [&](const QString& address) { opened << address; });
    QCOMPARE(box.windowTitle(), u"О программе..."_s);
    QCOMPARE(box.ProgrammLabel()->text(), u"Tessary"_s);
    QCOMPARE(box.VersionLabel()->text(), u"Версия программы: 2.0"_s);
    QVERIFY(box.InfoLabel()->text().startsWith(
        u"Tessary - современная и удобная программа для защиты авторских изображений."_s));
    QVERIFY(box.AuthorLabel()->text().endsWith(u": "_s + KelvoConsts::RightsNotice));
    QCOMPARE(box.CloseButton()->text(), u"Закрыть"_s);
    QVERIFY(box.CloseButton()->isDefault());

    // The links by keyboard: Tab from "Закрыть" wraps to the site link, Enter follows it.
    box.show();
    // Key clicks go to the focused widget of the active window, so the box must be shown and
    // active before focus is set.
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.CloseButton()->setFocus();
    // The tab order runs from the close button to the site link, then to the support link. Return
    // on one link and Space on the other must each follow it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box.SiteLabel());
    QTest::keyClick(box.SiteLabel(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box.SupportLabel());
    QTest::keyClick(box.SupportLabel(), Qt::Key_Space);
    QVERIFY(box.isVisible());  // following a link leaves the box open
    QCOMPARE(opened, (QStringList{KelvoConsts::ProductSite(), KelvoConsts::SupportPage()}));
    QCOMPARE(box.SiteLabel()->accessibleName(), u"Сайт программы"_s);
    QCOMPARE(box.SupportLabel()->accessibleName(), u"Техническая поддержка"_s);

    // Escape must finish the dialog, and exactly once.
    QSignalSpy finished(&box, &QDialog::finished);
    QTest::keyClick(box.CloseButton(), Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
}

// Per row: the updates file the test server serves, the button that answers the prompt, the
// expected lines of the question, and whether the download address is opened.
void TestHelpWindows::UpdatePrompt_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("lines");  // of the question; none: no question
    QTest::addColumn<bool>("opens");

    const QStringList offer = {u"На сайте доступна новая версия программы (2.1)"_s,
                               u"Быстрее"_s,
                               u"Красивее"_s,
                               u"QR коды без Интернета"_s,
                               u"Исправления"_s,
                               u"Вы хотите обновить программу?"_s};
    // The first line is the offered version; the other lines appear in the question between its
    // heading and its closing question. A file giving 2.0, the version the about box reports, must
    // ask nothing.
    const QByteArray newer =
        "2.1\r\nБыстрее\r\nКрасивее\r\nQR коды без Интернета\r\nИсправления\r\n";
    QTest::newRow("newer, yes") << newer << int(QMessageBox::Yes) << offer << true;
    QTest::newRow("newer, no") << newer << int(QMessageBox::No) << offer << false;
    QTest::newRow("same version") << QByteArray("2.0\r\na\r\nb\r\nc\r\nd\r\n")
                                  << int(QMessageBox::Yes) << QStringList() << false;
}

// Points the update check at a local HTTP server through an environment variable and answers any
// message box through a handler. It then waits for the worker to destroy itself, which marks the
// end of the check.
void TestHelpWindows::UpdatePrompt() {
    QFETCH(QByteArray, file);
    QFETCH(int, answer);
    QFETCH(QStringList, lines);
    QFETCH(bool, opens);

    TTestHttpServer site(200, file);
    qputenv(KelvoConsts::SiteEnvironmentVariable, site.Base().toUtf8());
    QWidget mainWindow;
    mainWindow.setWindowTitle(u"Tessary"_s);

    QList<QStringList> asked;
    // The handler records the question split into lines, checks the box's title, icon, buttons and
    // parent, then clicks the row's button, which closes the box.
    TModalAnswer<QMessageBox> reply([&](QMessageBox* box) {
        asked << box->text().split(u'\n');
        QCOMPARE(box->windowTitle(), u"Обновление"_s);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box->parentWidget(), &mainWindow);
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    QStringList opened;
    // The opener records the address it is given; its return value, 42, is not checked here.
    TDownLoader* worker = StartUpdateCheckWithOffer(&mainWindow, [&](const QString& address) {
        opened << address;
        return 42;
    });
    // The spy is attached before waiting, so the destroyed signal is caught. Up to 60 seconds
    // covers the download and the prompt, and the environment variable is cleared afterwards.
    QSignalSpy done(worker, &QObject::destroyed);
    QVERIFY(done.wait(60000));
    qunsetenv(KelvoConsts::SiteEnvironmentVariable);

    // Exactly one request is made, to /updates.txt. Only a yes answer opens the download at the
    // site base plus /upd/Tessary.exe.
    QCOMPARE(site.Paths(), QStringList{u"/updates.txt"_s});
    QCOMPARE(asked, lines.isEmpty() ? QList<QStringList>() : QList<QStringList>{lines});
    QCOMPARE(opened, opens ? QStringList{site.Base() + u"/upd/Tessary.exe"_s} : QStringList());
}

// QTEST_MAIN supplies main, which creates the application and runs every slot. The moc include is
// needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestHelpWindows)
#include "test_help_windows.moc"
