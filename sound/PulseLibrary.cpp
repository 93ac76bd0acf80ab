/*
 * Loads the PulseAudio client library with dlopen on first use and fills one static table of its
 * function pointers by name. Load looks up each function in turn and gives up at the first one
 * missing. Get keeps the result in a function-local static, so the library is opened and looked up
 * at most once per run, even when several threads ask, and every caller shares the same table or
 * the same null.
 */
#include "sound/PulseLibrary.h"

#include "sound/RunTimeLibrary.h"

namespace {

const PulseLibrary* Load()
{
    // RTLD_NOW resolves the library's symbols when it is opened rather than at a first call, and
    // RTLD_LOCAL keeps them out of the global namespace.
    void* library = dlopen(PulseLibrary::Name, RTLD_NOW | RTLD_LOCAL);
    static PulseLibrary pulse;
    PulseLibrary& p = pulse;
    // The && chain stops at the first name not found, leaving the later pointers null.
    const bool found = FindFunction(library, "pa_threaded_mainloop_new", p.MainloopNew)
        && FindFunction(library, "pa_threaded_mainloop_free", p.MainloopFree)
        && FindFunction(library, "pa_threaded_mainloop_start", p.MainloopStart)
        && FindFunction(library, "pa_threaded_mainloop_stop", p.MainloopStop)
        && FindFunction(library, "pa_threaded_mainloop_lock", p.MainloopLock)
        && FindFunction(library, "pa_threaded_mainloop_unlock", p.MainloopUnlock)
        && FindFunction(library, "pa_threaded_mainloop_wait", p.MainloopWait)
        && FindFunction(library, "pa_threaded_mainloop_signal", p.MainloopSignal)
        && FindFunction(library, "pa_threaded_mainloop_get_api", p.MainloopApi)
        && FindFunction(library, "pa_threaded_mainloop_set_name", p.MainloopSetName)
        && FindFunction(library, "pa_proplist_new", p.ProplistNew)
        && FindFunction(library, "pa_proplist_sets", p.ProplistSets)
        && FindFunction(library, "pa_proplist_free", p.ProplistFree)
        && FindFunction(library, "pa_context_new_with_proplist", p.ContextNew)
        && FindFunction(library, "pa_context_set_state_callback", p.ContextSetStateCallback)
        && FindFunction(library, "pa_context_connect", p.ContextConnect)
        && FindFunction(library, "pa_context_get_state", p.ContextGetState)
        && FindFunction(library, "pa_context_errno", p.ContextErrno)
        && FindFunction(library, "pa_context_disconnect", p.ContextDisconnect)
        && FindFunction(library, "pa_context_unref", p.ContextUnref)
        && FindFunction(library, "pa_strerror", p.StrError)
        && FindFunction(library, "pa_stream_new_with_proplist", p.StreamNew)
        && FindFunction(library, "pa_stream_set_state_callback", p.StreamSetStateCallback)
        && FindFunction(library, "pa_stream_set_write_callback", p.StreamSetWriteCallback)
        && FindFunction(library, "pa_stream_set_underflow_callback", p.StreamSetUnderflowCallback)
        && FindFunction(library, "pa_stream_connect_playback", p.StreamConnectPlayback)
        && FindFunction(library, "pa_stream_get_state", p.StreamGetState)
        && FindFunction(library, "pa_stream_writable_size", p.StreamWritableSize)
        && FindFunction(library, "pa_stream_write", p.StreamWrite)
        && FindFunction(library, "pa_stream_update_timing_info", p.StreamUpdateTimingInfo)
        && FindFunction(library, "pa_stream_get_timing_info", p.StreamGetTimingInfo)
        && FindFunction(library, "pa_stream_disconnect", p.StreamDisconnect)
        && FindFunction(library, "pa_stream_unref", p.StreamUnref)
        && FindFunction(library, "pa_operation_unref", p.OperationUnref);
    // One missing function refuses the whole library: callers get null, and the partly filled
    // table is never handed out.
    if (!found) {
        SayLibraryUnusable("the PulseAudio client library", PulseLibrary::Name, library);
        return nullptr;
    }
    // Kept for the rest of the run.
    return &pulse;
}

} // namespace

const PulseLibrary* PulseLibrary::Get()
{
    // Loaded once, by whichever thread asks first.
    static const PulseLibrary* const loaded = Load();
    return loaded;
}
