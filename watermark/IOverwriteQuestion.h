#pragma once

#include <QString>

// The user's answer when a target file already exists.
enum class TOverwriteAnswer {
    ReplaceThis,  // replace, this photo only
    ReplaceAll,   // replace, this and every later conflict of the run
    RenameThis,   // write under a new name, this photo only
    RenameAll,    // write under a new name, this and every later conflict of the run
    SkipThis,     // skip this photo
    SkipAll,      // skip this and every later conflicting photo of the run
    Closed,       // the question was closed without an answer: skip this photo only
};

// The job's ReplaceFiles code for an answer.
constexpr int ReplaceFilesCode(TOverwriteAnswer answer) {
    switch (answer) {
        case TOverwriteAnswer::ReplaceAll:
            return 1;
        case TOverwriteAnswer::ReplaceThis:
            return 2;
        case TOverwriteAnswer::RenameAll:
            return 3;
        case TOverwriteAnswer::RenameThis:
            return 4;
        case TOverwriteAnswer::SkipThis:
            return 5;
        case TOverwriteAnswer::SkipAll:
            return 6;
        case TOverwriteAnswer::Closed:
            return 5;
    }
    return -1;
}

// A modal question asked once per conflict that has no standing answer.
class IOverwriteQuestion {
public:
    virtual ~IOverwriteQuestion() = default;
    virtual TOverwriteAnswer Ask(const QString& existingPath) = 0;
};
