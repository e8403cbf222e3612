#pragma once

#include <QString>
#include <optional>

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

// True for the answers that stand for every later conflict of the run.
constexpr bool IsStandingAnswer(TOverwriteAnswer answer) {
    return answer == TOverwriteAnswer::ReplaceAll || answer == TOverwriteAnswer::RenameAll ||
           answer == TOverwriteAnswer::SkipAll;
}

// The job's stored ReplaceFiles code for an answer.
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

// The answer a stored ReplaceFiles code stands for; none for -1 (ask) and unknown codes.
constexpr std::optional<TOverwriteAnswer> AnswerFromReplaceFiles(int code) {
    switch (code) {
        case 1:
            return TOverwriteAnswer::ReplaceAll;
        case 2:
            return TOverwriteAnswer::ReplaceThis;
        case 3:
            return TOverwriteAnswer::RenameAll;
        case 4:
            return TOverwriteAnswer::RenameThis;
        case 5:
            return TOverwriteAnswer::SkipThis;
        case 6:
            return TOverwriteAnswer::SkipAll;
        default:
            return std::nullopt;
    }
}

// A modal question asked once per conflict that has no standing answer.
class IOverwriteQuestion {
public:
    virtual ~IOverwriteQuestion() = default;
    virtual TOverwriteAnswer Ask(const QString& existingPath) = 0;
};
