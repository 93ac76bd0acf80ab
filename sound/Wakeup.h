#pragma once
// A wakeup one thread signals and another waits for or watches: an event
// counter of the kernel's. Signalling takes no lock and allocates nothing,
// so the mixing thread may signal; the waiting side polls its descriptor
// (the decoder's worker) or hands it to the event loop (the GUI thread).

class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    void Signal();
    // Waits until signalled or `timeoutMs` has passed (-1: no limit); true
    // when signalled. Clears the signal.
    bool Wait(int timeoutMs);
    // Clears the signal without waiting.
    void Clear();
    // The descriptor that becomes readable when signalled.
    int Descriptor() const { return fd_; }

private:
    int fd_;
};
