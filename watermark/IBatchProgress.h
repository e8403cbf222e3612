#pragma once

// What the batch needs of the window (or console) that shows its progress.
class IBatchProgress {
public:
    virtual ~IBatchProgress() = default;

    // The 1-based number of the photo about to be processed; the owner sets the maximum.
    virtual void SetPosition(int position) = 0;
    // Lets the application handle pending events once (paint, the cancel button, timers).
    virtual void ProcessMessages() = 0;
    // True once the user has cancelled; read before every photo.
    virtual bool Stop() const = 0;
};
