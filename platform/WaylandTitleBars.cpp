/*
 * Decides once per process whether the program's windows draw their own title bars under Wayland.
 * LeaveWaylandTitleBarsToUs sets Qt's variable for turning its decorations off, unless the user
 * already set it, and records that it did. WindowsDrawOwnTitleBars later combines that record with
 * the platform name and a query of the compositor, then caches the answer; ChooseOwnTitleBars can
 * preset it. The query loads the Wayland client library at run time, opens its own display
 * connection and looks for the decoration manager global.
 */
#include "platform/WaylandTitleBars.h"

#include <QByteArray>
#include <QGuiApplication>

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <dlfcn.h>

#include <cstring>
#include <optional>

namespace {

constexpr char QtsTitleBarsOff[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

// Shared through Choice(); own stays empty until decided or preset.
struct TitleBarChoice {
    bool qtsTurnedOffByUs = false;
    std::optional<bool> own;
};

TitleBarChoice& Choice()
{
    // A function-local static is made at its first use, so it never depends on the order of static
    // initialisation.
    static TitleBarChoice choice;
    return choice;
}

// The Wayland client library, looked up where Qt's Wayland platform has
// already loaded it: linking it would load it on X11 too, for nothing.
struct WaylandLibrary {
    decltype(&::wl_display_connect) Connect = nullptr;
    decltype(&::wl_display_disconnect) Disconnect = nullptr;
    decltype(&::wl_display_roundtrip) Roundtrip = nullptr;
    decltype(&::wl_proxy_marshal_constructor) MarshalConstructor = nullptr;
    decltype(&::wl_proxy_add_listener) AddListener = nullptr;
    decltype(&::wl_proxy_destroy) Destroy = nullptr;
    const wl_interface* RegistryInterface = nullptr;

    bool Load()
    {
        void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        Connect = reinterpret_cast<decltype(Connect)>(dlsym(library, "wl_display_connect"));
        Disconnect = reinterpret_cast<decltype(Disconnect)>(dlsym(library, "wl_display_disconnect"));
        Roundtrip = reinterpret_cast<decltype(Roundtrip)>(dlsym(library, "wl_display_roundtrip"));
        MarshalConstructor =
            reinterpret_cast<decltype(MarshalConstructor)>(dlsym(library, "wl_proxy_marshal_constructor"));
        AddListener = reinterpret_cast<decltype(AddListener)>(dlsym(library, "wl_proxy_add_listener"));
        Destroy = reinterpret_cast<decltype(Destroy)>(dlsym(library, "wl_proxy_destroy"));
        RegistryInterface = static_cast<const wl_interface*>(dlsym(library, "wl_registry_interface"));
        // Any missing symbol makes Load fail, and the compositor is then taken to draw none.
        return Connect && Disconnect && Roundtrip && MarshalConstructor && AddListener && Destroy &&
               RegistryInterface;
    }
};

void Global(void* found, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    // Called for each global the compositor announces; found is the bool handed to AddListener.
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool*>(found) = true;
}

// The listener needs both entries; removals have no bearing on a one-shot query.
void GlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener RegistryListener{Global, GlobalRemoved};

} // namespace

void LeaveWaylandTitleBarsToUs()
{
    // If the user already set the variable, qtsTurnedOffByUs stays false and
    // WindowsDrawOwnTitleBars answers false.
    if (qEnvironmentVariableIsSet(QtsTitleBarsOff))
        return;
    qputenv(QtsTitleBarsOff, "1");
    Choice().qtsTurnedOffByUs = true;
}

bool WindowsDrawOwnTitleBars()
{
    TitleBarChoice& choice = Choice();
    if (!choice.own)
        choice.own = choice.qtsTurnedOffByUs && QGuiApplication::platformName() == QStringLiteral("wayland") &&
                     !CompositorDrawsTitleBars();
    return *choice.own;
}

void ChooseOwnTitleBars(bool own)
{
    Choice().own = own;
}

// Asked on a connection of our own: Qt's is not ours to add listeners to,
// and the list of globals is the same on every connection.
bool CompositorDrawsTitleBars()
{
    WaylandLibrary wayland;
    if (!wayland.Load())
        return false;
    // A null name connects to the display the environment names, the same one the process's own
    // connection uses.
    wl_display* display = wayland.Connect(nullptr);
    if (!display)
        return false;
    bool found = false;
    // Sends the display's get_registry request, creating the registry proxy the listener is
    // attached to.
    auto* registry = reinterpret_cast<wl_proxy*>(wayland.MarshalConstructor(
        reinterpret_cast<wl_proxy*>(display), WL_DISPLAY_GET_REGISTRY, wayland.RegistryInterface, nullptr));
    if (registry) {
        wayland.AddListener(registry, reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&RegistryListener)),
                            &found);
        // One roundtrip has the compositor send every global, so found is final once it returns.
        wayland.Roundtrip(display);
        wayland.Destroy(registry);
    }
    wayland.Disconnect(display);
    return found;
}
