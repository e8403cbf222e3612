#pragma once

// The exit codes of tessary-cli, as --help and the README document them.
enum TCliExitCode : int {
    kExitOk = 0,           // every photo was written or skipped by the conflict policy
    kExitPhotoFailed = 1,  // a photo could not be read or written, or was not found
    kExitBadInput = 2,     // wrong arguments, project, watermark or output folder: nothing written
    kExitInterrupted = 130,  // Ctrl+C: the photos in flight were finished, no more were started
    kExitTerminated = 143,   // SIGTERM: the same, asked by the system or another program
};
