# shellcheck shell=bash
# Sourced by run-wine.sh and test.sh: runs Windows programs under Debian's 64-bit Wine on
# a private virtual X display, where OpenGL is Mesa's software renderer (llvmpipe) through
# GLX, as on a machine with no GPU.
#   wine_start PREFIX      start Xvfb on a free display (exporting DISPLAY), create the Wine
#                          prefix PREFIX when missing and start its Wine server
#   run_wine PROGRAM ARGS  run a Windows program
#   wine_stop              end the prefix's Wine processes and server, then Xvfb

# Debian 12 keeps the 64-bit loader off the PATH.
wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver
xvfb_pid=

virtual_display_start() {
  local display_file
  display_file=$(mktemp)
  # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    rm -f "$display_file"
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
  rm -f "$display_file"
}

wine_start() {
  virtual_display_start || return 1
  export WINEPREFIX
  WINEPREFIX=$(realpath -m "$1")
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No offer to install Mono or Gecko: nothing here needs .NET or a browser engine.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    local start=$SECONDS
    mkdir -p "$WINEPREFIX"
    "$wine_loader" wineboot --init </dev/null >/dev/null 2>&1 || { echo "wine-env: wineboot failed" >&2; return 1; }
    "$wine_server" -w
    echo "  Wine prefix created in $WINEPREFIX ($((SECONDS - start)) s)"
  fi
  # One server for every program of the run, kept until wine_stop; it runs detached, so
  # it holds none of the caller's output streams open.
  "$wine_server" -p </dev/null >/dev/null 2>&1
}

# A Windows program that hangs is stopped after ten minutes rather than holding up the run.
run_wine() { timeout --kill-after=10 600 "$wine_loader" "$@"; }

wine_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    "$wine_server" -k 2>/dev/null || true
    "$wine_server" -w 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
