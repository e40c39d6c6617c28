# Shell functions of the scripts that start the program's windows on a virtual display.

# start_window_manager FOLDER: starts openbox on $DISPLAY (its pid in FOLDER/pid, its output in
# FOLDER/log) and waits until it manages the screen (at most 10 s). Fails with a message when it
# does not.
start_window_manager() {
  local dir=$1 i
  mkdir -p "$dir"
  # its own configuration folder: nothing of the user's desktop settings applies
  XDG_CONFIG_HOME="$dir/config" openbox --sm-disable >"$dir/log" 2>&1 &
  echo $! >"$dir/pid"
  for i in $(seq 100); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      return 0
    fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  cat "$dir/log" >&2
  echo "The window manager (openbox) did not start on $DISPLAY." >&2
  return 1
}
