#!/usr/bin/env bash
# Runs scripts/setup (its path is the argument) as a user who is not root with
# every package missing, against stand-ins for id, dpkg-query, apt-get and
# sudo: a sudo that refuses, one that would ask for a password, one that may
# be used (and resets the environment as the real one does), and none at all.
set -uo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin=$work/bin
mkdir "$bin"
for tool in bash env grep cat true; do ln -s "$(type -P "$tool")" "$bin/$tool"; done
printf '#!/bin/bash\necho 1000\n' > "$bin/id"
printf '#!/bin/bash\nexit 1\n' > "$bin/dpkg-query"
printf '#!/bin/bash\necho "DEBIAN_FRONTEND=${DEBIAN_FRONTEND-unset} $*" >> "%s/apt-get.log"\n' "$work" > "$bin/apt-get"
cat > "$work/sudo" <<SUDO
#!/bin/bash
# How it answers is in the file mode beside it.
mode=\$(cat "$work/mode")
[ "\$1" = -n ] && shift
case \$mode in
  refuse) echo "sudo: user is not in the sudoers file" >&2; exit 1 ;;
  ask) echo "sudo: a password is required" >&2; exit 1 ;;
esac
exec env -i PATH="\$PATH" "\$@"
SUDO
chmod +x "$bin"/* "$work/sudo"

failures=0
fail() { echo "FAIL ($1): $2"; failures=$((failures + 1)); }

for mode in refuse ask none allow; do
  rm -f "$bin/sudo" "$work/apt-get.log"
  if [ "$mode" != none ]; then
    echo "$mode" > "$work/mode"
    ln -s "$work/sudo" "$bin/sudo"
  fi
  out=$(PATH=$bin bash "$setup" 2>"$work/err"); status=$?
  err=$(cat "$work/err")
  if [ "$mode" = allow ]; then
    [ $status -eq 0 ] || fail $mode "exit $status: $err"
    log=$(cat "$work/apt-get.log" 2>/dev/null)
    [[ $log == "DEBIAN_FRONTEND=noninteractive update"$'\n'"DEBIAN_FRONTEND=noninteractive install -y --no-install-recommends cmake "* ]] ||
      fail $mode "apt-get ran as: $log"
    [[ $out == "Installing: cmake "* ]] || fail $mode "said: $out"
    continue
  fi
  [ $status -eq 1 ] || fail $mode "exit $status"
  [ -e "$work/apt-get.log" ] && fail $mode "apt-get ran: $(cat "$work/apt-get.log")"
  [ -z "$out" ] || fail $mode "standard output: $out"
  [[ $err == "scripts/setup: these packages are missing: cmake "*$'\n'"Installing them needs root, and "*": have root run scripts/setup once, then run this again." ]] ||
    fail $mode "standard error: $err"
  [[ $'\n'$err == *$'\n'"sudo: "* ]] && fail $mode "sudo's own words reached the user: $err"
done
[ $failures -eq 0 ] && echo "scripts/setup: all cases passed"
exit $((failures != 0))
