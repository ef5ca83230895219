# Included by CMakeLists.txt where the desktop tests are registered.
# Once more under a real dark desktop theme: GTK 3's Adwaita:dark through
# Qt's GTK 3 theme, which needs an X server. GTK's own accessibility bridge
# stays out (NO_AT_BRIDGE): the program's is Qt's, and GTK's keeps the
# strings of its first start to the end of the process.
find_file(MIRVOLA_QT_GTK3_THEME libqgtk3.so
    PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platformthemes NO_DEFAULT_PATH)
if(MIRVOLA_QT_GTK3_THEME)
    add_test(NAME ui_contrast_tests_adwaita_dark
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-x.sh --
                env QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark NO_AT_BRIDGE=1 MIRVOLA_EXPECT_DARK_DESKTOP=1
                $<TARGET_FILE:ui_contrast_tests>)
    set_tests_properties(ui_contrast_tests_adwaita_dark PROPERTIES
        LABELS desktop TIMEOUT 120
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
else()
    mirvola_left_out("ui_contrast_tests_adwaita_dark not registered: Qt's GTK 3 theme is needed (Debian: qt6-gtk-platformtheme)")
endif()
# The desktop checks once more on desktops unlike the openbox of the test
# command's X-server pass, each as with-x.sh starts it: fluxbox, which lists
# frame-extent requests but never answers them; icewm, whose notices of a
# window's place are off by its border; Plasma's kwin_x11, which offers no
# frame-extent requests; i3, which tiles the main window, tells no frame
# extents and has a scratchpad; GNOME's mutter on X11 (up to 48), as a Wayland
# compositor shown on the X server (nested up to 48, in its development
# kit's viewer from 49 on), natively (Qt's own title bars) and on its
# XWayland;
# weston natively and on its XWayland, whose window manager tells X clients
# neither their frame's place nor a maximise; Plasma's kwin_wayland,
# natively (its own title bars, Breeze) and on its XWayland; and the tiling
# sway, natively and on its XWayland, where an X11 window has no frame on the
# X server.
set(desktops)
if(MIRVOLA_FLUXBOX)
    list(APPEND desktops fluxbox:wm=fluxbox)
endif()
if(MIRVOLA_ICEWM)
    list(APPEND desktops icewm:wm=icewm)
endif()
if(MIRVOLA_KWIN_X11)
    list(APPEND desktops kwin_x11:wm=kwin_x11)
endif()
if(MIRVOLA_I3)
    list(APPEND desktops i3:wm=i3)
endif()
# A mutter without an X11 window manager is one desktop fewer that this
# system can have at all, told apart from one whose package is missing.
set(desktops_here 15)
if(MIRVOLA_MUTTER AND NOT MIRVOLA_MUTTER_X11)
    math(EXPR desktops_here "${desktops_here} - 1")
    mirvola_left_out("ui_desktop_tests_mutter_x11 not registered: ${MIRVOLA_MUTTER_VERSION} is no X11 window manager (its --help has no --x11: GNOME has no X11 session from 49 on)"
        NOT_ON_THIS_SYSTEM)
endif()
if(MIRVOLA_MUTTER AND MIRVOLA_XWAYLAND)
    if(MIRVOLA_MUTTER_X11)
        list(APPEND desktops mutter_x11:wm=mutter)
    endif()
    if(MIRVOLA_MUTTER_NESTS OR (MIRVOLA_MUTTER_DEVKIT AND MIRVOLA_PIPEWIRE AND MIRVOLA_WIREPLUMBER))
        list(APPEND desktops mutter_wayland:mutter=wayland mutter_xwayland:mutter=xwayland)
    endif()
endif()
if(MIRVOLA_WESTON AND MIRVOLA_XWAYLAND)
    list(APPEND desktops weston_wayland:weston=wayland weston_xwayland:weston=xwayland)
endif()
if(MIRVOLA_SWAY AND MIRVOLA_XWAYLAND AND MIRVOLA_XHOST)
    list(APPEND desktops sway_wayland:sway=wayland sway_xwayland:sway=xwayland)
endif()
if(MIRVOLA_KWIN_WAYLAND AND MIRVOLA_XWAYLAND AND MIRVOLA_BREEZE_DECORATION)
    list(APPEND desktops kwin_wayland:kwin=wayland kwin_xwayland:kwin=xwayland)
endif()
# openbox once more at the scale factors 2 and 1.5, where a device-independent
# pixel is not one of the X server's.
if(MIRVOLA_OPENBOX)
    list(APPEND desktops "openbox_scale_2:wm=openbox:QT_SCALE_FACTOR=2"
        "openbox_scale_1_5:wm=openbox:QT_SCALE_FACTOR=1.5")
endif()
foreach(desktop IN LISTS desktops)
    string(REPLACE ":" ";" parts ${desktop})
    list(GET parts 0 name)
    list(GET parts 1 option)
    set(environment)
    list(LENGTH parts part_count)
    if(part_count GREATER 2)
        list(GET parts 2 environment)
    endif()
    add_test(NAME ui_desktop_tests_${name}
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-x.sh --${option} --
                env ${environment} $<TARGET_FILE:ui_desktop_tests>)
    # Mesa's code keeps no frame pointers: the slow unwinder reaches the
    # library a leak report's allocation came from, for the suppressions.
    set_tests_properties(ui_desktop_tests_${name} PROPERTIES
        LABELS desktop TIMEOUT 300
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0")
endforeach()
list(LENGTH desktops desktop_count)
if(NOT desktop_count EQUAL desktops_here)
    mirvola_left_out("Desktop checks registered on ${desktop_count} of ${desktops_here} desktops: openbox, fluxbox, icewm, kwin_x11, i3 (i3-wm), mutter (from 49 on with its development kit, mutter-dev-bin, pipewire and wireplumber), weston, kwin_wayland, sway (with xhost, x11-xserver-utils), Xwayland and Breeze's title bars (kwin-style-breeze) are needed (scripts/setup installs them, with qt6-wayland)")
endif()
if(MIRVOLA_WESTON AND MIRVOLA_XWAYLAND)
    add_test(NAME prefers_xwayland
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-x.sh --weston=xwayland --
                ${CMAKE_CURRENT_SOURCE_DIR}/prefers-xwayland.sh $<TARGET_FILE:mirvola>)
    set_tests_properties(prefers_xwayland PROPERTIES
        LABELS desktop TIMEOUT 90
        ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()
