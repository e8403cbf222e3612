/*
 * Turns tessary-cli's arguments into a TCliOptions or an error text. QCommandLineParser reads
 * every option declared in TOptionNames; --help and --version end parsing right away, otherwise
 * the first positional argument picks apply or preview, which check their own argument count
 * before ReadApplyOptions checks and stores each option's value. The first wrong value ends
 * parsing with a Failure that carries no options. CliHelpText holds the usage text, exit codes
 * included.
 */
#include "TCliOptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QThread>

namespace {

// Kept uppercase because --format values are uppercased before the lookup, so "jpeg" and "Jpeg"
// both match JPEG; built once on first use.
const QStringList& FormatNames() {
    static const QStringList names = {QStringLiteral("BMP"), QStringLiteral("JPEG"),
                                      QStringLiteral("PNG"), QStringLiteral("TIFF"),
                                      QStringLiteral("PSD")};
    return names;
}

// Giving an option a value name (DIR, N, WxH and so on) makes the parser expect a value after it;
// the others are plain flags.
struct TOptionNames {
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption Version{QStringLiteral("version")};
    QCommandLineOption Out{QStringLiteral("out"), {}, QStringLiteral("DIR")};
    QCommandLineOption Format{QStringLiteral("format"), {}, QStringLiteral("FORMAT")};
    QCommandLineOption Resize{QStringLiteral("resize"), {}, QStringLiteral("WxH")};
    QCommandLineOption Stretch{QStringLiteral("stretch")};
    QCommandLineOption Corner{QStringLiteral("corner"), {}, QStringLiteral("N")};
    QCommandLineOption Sides{QStringLiteral("sides"), {}, QStringLiteral("LIST")};
    QCommandLineOption OnConflict{QStringLiteral("on-conflict"), {}, QStringLiteral("POLICY")};
    QCommandLineOption Jobs{QStringLiteral("jobs"), {}, QStringLiteral("N")};
    QCommandLineOption KeepJpeg{QStringLiteral("keep-jpeg")};
};

// The pattern allows only 1 to 9 digits, so signs, spaces and decimals fail, and the largest
// possible value, 999999999, still fits an int before the range check: "007" gives 7, "-1" and
// "+5" give nothing.
std::optional<int> WholeNumber(const QString& text, int low, int high) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int value = text.toInt();
    if (value < low || value > high) return std::nullopt;
    return value;
}

// The split ignores case, so "800X600" works like "800x600"; "800x" leaves an empty second part
// and "1x2x3" three parts, and both fail.
std::optional<QSize> ParseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2) return std::nullopt;
    const auto w = WholeNumber(parts[0], 1, 65535);
    const auto h = WholeNumber(parts[1], 1, 65535);
    if (!w || !h) return std::nullopt;
    return QSize(*w, *h);
}

// "top,left,right,bottom" in any order and subset: slot 0 top (1), 1 left (2), 2 right (3),
// 3 bottom (4), as the linear placement's check boxes write them.
std::optional<std::array<std::uint8_t, 4>> ParseSides(const QString& text) {
    static const QStringList names = {QStringLiteral("top"), QStringLiteral("left"),
                                      QStringLiteral("right"), QStringLiteral("bottom")};
    // A slot left at 0 means that side is not used, so empty text or only commas gives no sides;
    // "bottom,top" gives {1, 0, 0, 4}, and a name given twice sets its slot again.
    std::array<std::uint8_t, 4> sides{};
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Each name is trimmed and lowercased, so "Top, LEFT" is accepted.
        const qsizetype slot = names.indexOf(part.trimmed().toLower());
        if (slot < 0) return std::nullopt;
        sides[std::size_t(slot)] = std::uint8_t(slot + 1);
    }
    return sides;
}

std::optional<TConflictPolicy> ParsePolicy(const QString& text) {
    // Policy names are matched in any case.
    const QString name = text.toLower();
    if (name == QLatin1String("ask")) return TConflictPolicy::Ask;
    if (name == QLatin1String("replace")) return TConflictPolicy::Replace;
    if (name == QLatin1String("rename")) return TConflictPolicy::Rename;
    if (name == QLatin1String("skip")) return TConflictPolicy::Skip;
    return std::nullopt;
}

// No options, only the message that the caller prints.
TCliParseResult Failure(const QString& error) {
    return {std::nullopt, error};
}

// Reads the apply options into `options`; an error text when one is wrong.
QString ReadApplyOptions(const QCommandLineParser& parser, const TOptionNames& o,
                         TCliOptions& options) {
    if (parser.isSet(o.Out)) {
        options.OutDir = parser.value(o.Out);
        // A folder of only spaces is rejected even though OutDir was already assigned, since the
        // error ends parsing anyway.
        if (options.OutDir->trimmed().isEmpty())
            return QStringLiteral("--out: the folder is empty");
    }
    if (parser.isSet(o.Format)) {
        const QString name = parser.value(o.Format).toUpper();
        if (!FormatNames().contains(name))
            return QStringLiteral("--format: expected one of %1, got \"%2\"")
                .arg(FormatNames().join(QLatin1Char('|')), parser.value(o.Format));
        // Stored uppercase, as listed in FormatNames.
        options.Format = name;
    }
    if (parser.isSet(o.Resize)) {
        options.Resize = ParseSize(parser.value(o.Resize));
        if (!options.Resize)
            return QStringLiteral("--resize: expected WIDTHxHEIGHT in pixels, got \"%1\"")
                .arg(parser.value(o.Resize));
    }
    // Flags are true when present, with no value to check.
    options.Stretch = parser.isSet(o.Stretch);
    options.KeepJpeg = parser.isSet(o.KeepJpeg);
    if (parser.isSet(o.Corner)) {
        const auto corner = WholeNumber(parser.value(o.Corner), 1, 4);
        if (!corner)
            return QStringLiteral("--corner: expected 1 to 4, got \"%1\"")
                .arg(parser.value(o.Corner));
        options.Corner = *corner;
    }
    if (parser.isSet(o.Sides)) {
        const auto sides = ParseSides(parser.value(o.Sides));
        if (!sides)
            return QStringLiteral(
                       "--sides: expected a list of top, left, right, bottom, got \"%1\"")
                .arg(parser.value(o.Sides));
        options.Sides = *sides;
    }
    if (parser.isSet(o.OnConflict)) {
        options.OnConflict = ParsePolicy(parser.value(o.OnConflict));
        if (!options.OnConflict)
            return QStringLiteral(
                       "--on-conflict: expected ask, replace, rename or skip, got \"%1\"")
                .arg(parser.value(o.OnConflict));
    }
    // The default is the machine's thread count, and never below 1; a valid --jobs replaces it.
    options.Jobs = std::max(1, QThread::idealThreadCount());
    if (parser.isSet(o.Jobs)) {
        const auto jobs = WholeNumber(parser.value(o.Jobs), 1, 256);
        if (!jobs)
            return QStringLiteral("--jobs: expected 1 to 256, got \"%1\"")
                .arg(parser.value(o.Jobs));
        options.Jobs = *jobs;
    }
    return {};
}

}  // namespace

TCliParseResult ParseCliOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // With this mode "-out DIR" is read as the long option --out instead of the letters o, u, t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const TOptionNames o;
    parser.addOptions({o.Help, o.Version, o.Out, o.Format, o.Resize, o.Stretch, o.Corner, o.Sides,
                       o.OnConflict, o.Jobs, o.KeepJpeg});
    // The parser fails on an unknown option or on a value option given without its value.
    if (!parser.parse(arguments)) return Failure(parser.errorText());

    TCliOptions options;
    // Help and then version win over any command, and option values are not checked in these
    // cases, because ReadApplyOptions never runs.
    if (parser.isSet(o.Help)) {
        options.Command = TCliCommand::Help;
        return {options, {}};
    }
    if (parser.isSet(o.Version)) {
        options.Command = TCliCommand::Version;
        return {options, {}};
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) return Failure(QStringLiteral("no command given (apply or preview)"));
    const QString& command = args[0];
    if (command == QLatin1String("apply")) {
        // Exactly the command and the project path; any extra positional argument is an error.
        if (args.size() != 2)
            return Failure(QStringLiteral("apply takes one project file: apply PROJECT.TSRY"));
        options.Command = TCliCommand::Apply;
        options.ProjectPath = args[1];
        if (QString error = ReadApplyOptions(parser, o, options); !error.isEmpty())
            return Failure(error);
        return {options, {}};
    }
    if (command == QLatin1String("preview")) {
        if (args.size() != 4)
            return Failure(
                QStringLiteral("preview takes three arguments: preview PROJECT.TSRY INDEX OUT"));
        // Only a count from 0 is checked here; whether a photo exists at that position is known
        // only after the project is read.
        const auto index = WholeNumber(args[2], 0, 999999999);
        if (!index)
            return Failure(
                QStringLiteral("preview: INDEX must be a photo position from 0, got \"%1\"")
                    .arg(args[2]));
        options.Command = TCliCommand::Preview;
        options.ProjectPath = args[1];
        options.PreviewIndex = *index;
        options.PreviewOut = args[3];
        // Preview reads the same options as apply, so a bad value fails preview too.
        if (QString error = ReadApplyOptions(parser, o, options); !error.isEmpty())
            return Failure(error);
        return {options, {}};
    }
    // Any other first word is neither command and ends parsing.
    return Failure(QStringLiteral("unknown command \"%1\" (apply or preview)").arg(command));
}

// One fixed text, used for --help; the exit codes listed match TCliExitCode.
QString CliHelpText() {
    return QStringLiteral(
        "Usage:\n"
        "  tessary-cli apply PROJECT.TSRY [options]\n"
        "  tessary-cli preview PROJECT.TSRY INDEX OUT [options]\n"
        "  tessary-cli --help | --version\n"
        "\n"
        "apply    writes a watermarked copy of every photo of the project, as the window's\n"
        "         \"Применить\" does: watermark, placement, size, transparency, rotation, output\n"
        "         folder and naming from the project; conversion and resize from the settings.\n"
        "preview  renders the photo at INDEX (from 0, in the project's order of existing photos)\n"
        "         with the watermark into the file OUT, whose extension picks the format.\n"
        "\n"
        "Options:\n"
        "  --out DIR            output folder instead of the project's\n"
        "  --format FORMAT      convert every result: BMP, JPEG, PNG, TIFF or PSD\n"
        "  --resize WxH         resize every result to fit inside W x H pixels\n"
        "  --stretch            resize to exactly W x H, without keeping proportions\n"
        "  --corner N           corner of the corner placement: 1 top left, 2 top right\n"
        "                       (default), 3 bottom left, 4 bottom right\n"
        "  --sides LIST         sides of the linear placement, a comma-separated list of\n"
        "                       top, left, right, bottom (default: none)\n"
        "  --on-conflict P      when a target file exists: ask (on the terminal), replace,\n"
        "                       rename or skip; default ask on a terminal, skip otherwise.\n"
        "                       A photo of the run itself is never replaced\n"
        "  --jobs N             photos processed at once (default: the number of cores)\n"
        "  --keep-jpeg          JPEG photos written as JPEG (no resize) change only the blocks\n"
        "                       under the mark, with the photo's own quality; the rest keeps its\n"
        "                       coded data (corner, centre, user and linear placements; the\n"
        "                       settings value KeepJpegQuality does the same)\n"
        "  -h, --help           this text\n"
        "  --version            the program version\n"
        "\n"
        "Settings and the data folder are the user's usual ones (XDG_CONFIG_HOME, XDG_DATA_HOME).\n"
        "Progress goes to standard error when it is a terminal; the summary to standard output.\n"
        "Photos in flight share a memory budget: half the memory, at most 2560 MiB, or\n"
        "TESSARY_MEMORY_BUDGET_MIB when set; a photo that needs more alone is not written.\n"
        "\n"
        "Exit codes:\n"
        "  0    every photo was written, or skipped by the conflict policy\n"
        "  1    at least one photo could not be read or written, or was not found\n"
        "  2    bad arguments, project, watermark or output folder; nothing was written\n"
        "  130  interrupted (Ctrl+C): photos in flight were finished, no more were started\n"
        "  143  stopped by SIGTERM, as Ctrl+C stops it\n");
}
