#pragma once
// The PulseAudio client library, loaded when the output is first opened
// rather than when the program starts, as SDL is: it brings the session
// bus and more with it. The same library speaks to PulseAudio and to
// PipeWire's PulseAudio server, so one stream of ours serves both.

#include <pulse/pulseaudio.h>

struct PulseLibrary {
    decltype(&::pa_threaded_mainloop_new) MainloopNew = nullptr;
    decltype(&::pa_threaded_mainloop_free) MainloopFree = nullptr;
    decltype(&::pa_threaded_mainloop_start) MainloopStart = nullptr;
    decltype(&::pa_threaded_mainloop_stop) MainloopStop = nullptr;
    decltype(&::pa_threaded_mainloop_lock) MainloopLock = nullptr;
    decltype(&::pa_threaded_mainloop_unlock) MainloopUnlock = nullptr;
    decltype(&::pa_threaded_mainloop_wait) MainloopWait = nullptr;
    decltype(&::pa_threaded_mainloop_signal) MainloopSignal = nullptr;
    decltype(&::pa_threaded_mainloop_get_api) MainloopApi = nullptr;
    decltype(&::pa_threaded_mainloop_set_name) MainloopSetName = nullptr;
    decltype(&::pa_proplist_new) ProplistNew = nullptr;
    decltype(&::pa_proplist_sets) ProplistSets = nullptr;
    decltype(&::pa_proplist_free) ProplistFree = nullptr;
    decltype(&::pa_context_new_with_proplist) ContextNew = nullptr;
    decltype(&::pa_context_set_state_callback) ContextSetStateCallback = nullptr;
    decltype(&::pa_context_connect) ContextConnect = nullptr;
    decltype(&::pa_context_get_state) ContextGetState = nullptr;
    decltype(&::pa_context_errno) ContextErrno = nullptr;
    decltype(&::pa_context_disconnect) ContextDisconnect = nullptr;
    decltype(&::pa_context_unref) ContextUnref = nullptr;
    decltype(&::pa_strerror) StrError = nullptr;
    decltype(&::pa_stream_new_with_proplist) StreamNew = nullptr;
    decltype(&::pa_stream_set_state_callback) StreamSetStateCallback = nullptr;
    decltype(&::pa_stream_set_write_callback) StreamSetWriteCallback = nullptr;
    decltype(&::pa_stream_set_underflow_callback) StreamSetUnderflowCallback = nullptr;
    decltype(&::pa_stream_connect_playback) StreamConnectPlayback = nullptr;
    decltype(&::pa_stream_get_state) StreamGetState = nullptr;
    decltype(&::pa_stream_writable_size) StreamWritableSize = nullptr;
    decltype(&::pa_stream_write) StreamWrite = nullptr;
    decltype(&::pa_stream_update_timing_info) StreamUpdateTimingInfo = nullptr;
    decltype(&::pa_stream_get_timing_info) StreamGetTimingInfo = nullptr;
    decltype(&::pa_stream_disconnect) StreamDisconnect = nullptr;
    decltype(&::pa_stream_unref) StreamUnref = nullptr;
    decltype(&::pa_operation_unref) OperationUnref = nullptr;

    static constexpr const char* Name = "libpulse.so.0";

    // The library, loaded and looked up at the first call from any thread;
    // nothing when it is not installed (said once on standard error).
    static const PulseLibrary* Get();
};
