/*
 * Wraps a nonblocking eventfd counter: Signal adds one and Clear reads it, which resets it to
 * zero, so several signals before a wait wake it only once.
 */
#include "sound/Wakeup.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (fd_ < 0)
        throw std::runtime_error("no event counter for the sound threads");
}

Wakeup::~Wakeup()
{
    ::close(fd_);
}

void Wakeup::Signal()
{
    const uint64_t one = 1;
    // Fails only when the counter is full, and then it is signalled anyway.
    while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void Wakeup::Clear()
{
    uint64_t count;
    while (::read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

bool Wakeup::Wait(int timeoutMs)
{
    pollfd watched{fd_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // Zero means the timeout passed; any other poll error also counts as not signalled.
    if (ready <= 0)
        return false;
    Clear();
    return true;
}
