#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as CI does:
# its contents list, its menu entry (desktop-file-validate), and, as root,
# installing it (dpkg -i, apt-get -f install for what is missing) and running
# it as a user of its own: `orvanta --version` and `orvanta open-year 2569`,
# which must create the year in that user's data folder. Afterwards the
# package and the user are removed again.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
fail() { echo "check-package: $*" >&2; exit 1; }

deb=$(BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/package.sh" | tail -n 1)
[ -f "$deb" ] || fail "no package written"
echo "check-package: $deb ($(du -k "$deb" | cut -f1) KB)"
version=$(dpkg-deb -f "$deb" Version)

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/orvanta ./usr/share/orvanta/ORVANTA.FD_ ./usr/share/orvanta/translations/qt_th.qm \
         ./usr/share/applications/orvanta.desktop ./usr/share/icons/hicolor/48x48/apps/orvanta.png \
         ./usr/share/icons/hicolor/256x256/apps/orvanta.png ./usr/share/man/man1/orvanta.1.gz \
         ./usr/share/doc/orvanta/orvanta-guide.pdf; do
    grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-ibase libqt6sql6-mysql firebird3.0-server-core fonts-thai-tlwg libsodium libxlsxwriter libqt6widgets6; do
    grep -q "$d" <<<"$depends" || fail "the package does not depend on $d: $depends"
done
grep -q mariadb-server <<<"$(dpkg-deb -f "$deb" Suggests)" || fail "mariadb-server is not suggested"

desktop-file-validate "$ROOT/resources/orvanta.desktop" || fail "the menu entry is not valid"

if [ "$(id -u)" != 0 ]; then
    echo "check-package: not root, the package is not installed"
    exit 0
fi
if dpkg-query -W -f='${Status}' orvanta 2>/dev/null | grep -q "install ok installed"; then
    fail "orvanta is installed already; this check installs and removes it"
fi
user=orvci$$
cleanup() {
    dpkg -r orvanta >/dev/null 2>&1 || true
    userdel -r "$user" >/dev/null 2>&1 || true
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive
dpkg -i "$deb" >/dev/null 2>&1 || apt-get -f install -y -qq >/dev/null
dpkg-query -W -f='${Status}' orvanta | grep -q "install ok installed" || fail "the package did not install"

useradd -m -s /bin/sh "$user"
home=$(getent passwd "$user" | cut -d: -f6)
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
out=$(cd / && as_user orvanta --version)
[ "$out" = "orvanta $version" ] || fail "orvanta --version said \"$out\", not \"orvanta $version\""
out=$(cd / && as_user orvanta open-year 2569) || fail "orvanta open-year 2569 failed: $out"
year="$home/.local/share/orvanta/ORVANTA2569.FDB"
[ "$out" = "$year" ] || fail "open-year made \"$out\", not \"$year\""
[ "$(stat -c %U "$year")" = "$user" ] || fail "$year does not belong to $user"
[ ! -e /usr/share/orvanta/ORVANTA2569.FDB ] || fail "the year was made beside the program"
# The same year opens again for the same user; its settings are the user's own.
out=$(cd / && as_user orvanta check 2569) || fail "orvanta check 2569 failed: $out"
[ -f "$home/.config/orvanta/orvanta.ini" ] || fail "no settings in the user's config folder"
echo "check-package: installed, ran as $user, year in $year"
