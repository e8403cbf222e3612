#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

enum class TCliCommand { Apply, Preview, Help, Version };

// What to do when a target file exists: ask on the terminal, or one standing answer for all.
enum class TConflictPolicy { Ask, Replace, Rename, Skip };

// The command line, parsed. Every optional value left empty means "as the project and the
// settings store say".
struct TCliOptions {
    TCliCommand Command = TCliCommand::Help;
    QString ProjectPath;

    // preview
    int PreviewIndex = -1;
    QString PreviewOut;

    // apply
    std::optional<QString> OutDir;
    std::optional<QString> Format;  // upper case, as the settings store keeps it: "JPEG"
    std::optional<QSize> Resize;
    bool Stretch = false;
    int Corner = 2;  // the panel's starting state: top right
    std::array<std::uint8_t, 4> Sides{};
    std::optional<TConflictPolicy> OnConflict;  // empty: ask on a terminal, skip otherwise
    int Jobs = 0;                               // 0: the number of cores
    bool KeepJpeg = false;  // on: JPEG results keep the coded data outside the mark
};

struct TCliParseResult {
    std::optional<TCliOptions> Options;  // empty when the arguments are wrong
    QString Error;                       // why, for standard error
};

// Parses the arguments (the program name first, as main receives them).
TCliParseResult ParseCliOptions(const QStringList& arguments);

// The text of --help, exit codes included.
QString CliHelpText();
