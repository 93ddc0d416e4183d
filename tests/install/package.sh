#!/usr/bin/env bash
# The Debian package as a laboratory installs it: made by CPack from this build, unpacked into an
# empty root, every library its programs need found on this system and declared by the package,
# each command answering --help, its desktop entry and user unit valid.
#
#   package.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out") > "$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/out/*.deb)
root="$work/root"
dpkg-deb -x "$deb" "$root"
depends=$(dpkg-deb -f "$deb" Depends)
declared=$(tr ',' '\n' <<< "$depends" | sed -e 's/^ *//' -e 's/[ (].*//' | sort -u)

for file in usr/share/applications/weighstation.desktop usr/lib/systemd/user/weighstation.service \
            usr/share/doc/weighstation/deployment.md usr/share/doc/weighstation/operator-scripts.md \
            usr/share/doc/weighstation/labdb-serve.md; do
  [ -f "$root/$file" ] || fail "the package has no $file"
done
for command in weighstation labdb; do
  [ -L "$root/usr/bin/$command" ] || fail "the package has no command $command"
done

for link in "$root"/usr/bin/*; do
  program=$(readlink -f "$link")
  [ "$(dirname "$program")" = "$root/opt/weighstation" ] || fail "$link does not lead into the program folder"
  name=$(basename "$link")
  # Every library resolves on this system, and each one the program names comes from a package
  # that the package depends on.
  if ldd "$program" | grep -q 'not found'; then
    fail "$name: $(ldd "$program" | grep 'not found')"
  fi
  for needed in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$program" | awk -v lib="$needed" '$1 == lib { print $3 } $1 ~ ("/" lib "$") { print $1 }')
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")")
    owner=${owner%%:*}
    grep -qxF "$owner" <<< "$declared" || fail "$name needs $needed from $owner, which the package does not declare ($depends)"
  done
  "$link" --help > "$work/help.out" 2>&1 || fail "$name --help failed: $(cat "$work/help.out")"
  grep -q 'Usage' "$work/help.out" || fail "$name --help shows no usage: $(cat "$work/help.out")"
done
for loaded in tdsodbc qt6-qpa-plugins; do
  grep -qxF "$loaded" <<< "$declared" || fail "the package does not depend on $loaded ($depends)"
done

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/weighstation.desktop"
fi
if command -v systemd-analyze > /dev/null; then
  # Verified as a user unit, its command taken from the unpacked package.
  mkdir -p "$work/run" "$work/unit"
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$root/usr/lib/systemd/user/weighstation.service" \
    > "$work/unit/weighstation.service"
  XDG_RUNTIME_DIR="$work/run" systemd-analyze --user verify "$work/unit/weighstation.service"
fi
echo "package: $(basename "$deb") unpacked, libraries resolved and declared, commands answer --help"
