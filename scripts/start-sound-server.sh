# Sourced by the test and benchmark commands so that the audio engine plays
# for real. When no sound server answers, this starts a private PulseAudio
# server with a null output (nothing is heard), points this shell's children at
# it through PULSE_SERVER, and stops it when the shell exits.
#
# The null output keeps a latency of about 2 s until some stream asks for
# less, which makes a freshly started output's clock stand still for about a
# second; a silent low-latency stream kept running beside the tests makes the
# clock follow real time from the first frame once that has played out.
#
# What the null output plays can be recorded from the input "Halyard_null_input":
# Qt lists no monitor of an output as an input, so the monitor is offered
# again as an input of its own.

halyard_sound_dir=""
halyard_sound_pids=()

halyard_stop_sound_server() {
  local pid
  for pid in "${halyard_sound_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${halyard_sound_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  halyard_sound_pids=()
  if [ -n "$halyard_sound_dir" ]; then
    rm -rf "$halyard_sound_dir"
    halyard_sound_dir=""
  fi
}

halyard_start_sound_server() {
  if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
    echo "No PulseAudio here: the tests that need an audio device will be skipped" >&2
    return 0
  fi
  if pactl info >/dev/null 2>&1; then
    return 0
  fi

  halyard_sound_dir=$(mktemp -d "${TMPDIR:-/tmp}/halyard-sound.XXXXXX")
  local socket="$halyard_sound_dir/native"
  # A private home and runtime folder keep the server away from any other
  # PulseAudio set-up on the machine. Running as root is allowed with a warning,
  # which goes to the server's log file like everything else it says.
  HOME="$halyard_sound_dir" XDG_RUNTIME_DIR="$halyard_sound_dir" PULSE_RUNTIME_PATH="$halyard_sound_dir" \
    pulseaudio --daemonize=no --use-pid-file=no -n --exit-idle-time=-1 \
      --log-target="file:$halyard_sound_dir/server.log" \
      -L "module-null-sink sink_name=halyard_null sink_properties=device.description=Halyard_null_output" \
      -L "module-remap-source master=halyard_null.monitor source_name=halyard_null_input source_properties=device.description=Halyard_null_input" \
      -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
      </dev/null >/dev/null 2>&1 &
  halyard_sound_pids+=("$!")
  trap halyard_stop_sound_server EXIT

  export PULSE_SERVER="unix:$socket"
  local tries=0
  until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
      echo "The private sound server did not start: the tests that need an audio device will be skipped" >&2
      halyard_stop_sound_server
      unset PULSE_SERVER
      return 0
    fi
    sleep 0.05
  done

  pacat --latency-msec=20 --volume=0 </dev/zero >/dev/null 2>&1 &
  halyard_sound_pids+=("$!")
  # The null output takes a second or two to play out what it queued before
  # the keep-alive stream asked for less; the tests start once it has.
  local latency
  tries=0
  while [ "$tries" -lt 100 ]; do
    latency=$(LC_ALL=C pactl list sinks 2>/dev/null | sed -n 's/^[[:space:]]*Latency: \([0-9]*\) usec.*/\1/p' | head -n 1)
    if [ -n "$latency" ] && [ "$latency" -lt 50000 ]; then
      break
    fi
    tries=$((tries + 1))
    sleep 0.05
  done
}

halyard_start_sound_server
