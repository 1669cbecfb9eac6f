#!/usr/bin/env bash
# Installs Hexvane into a temporary prefix, makes the prefix read-only, and starts the
# installed program as a fresh user (an empty HOME, no HEXVANE_HOME) on the installed sample
# cube: it must start, write only under that HOME, and leave the prefix as it was. Also checks
# the desktop entry and the file types the installation registers.
set -euo pipefail
build_dir=$1
work=$(mktemp -d /tmp/hexvane-install-XXXXXX)
chmod 755 "$work"
cleanup() { chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/hexvane bin/hexvane-cube bin/hexvane-mdx bin/hexvane-server \
            share/hexvane/themes.ini share/hexvane/help/introduction.htm \
            "share/hexvane/Local Cubes/Sales.cub" share/applications/hexvane.desktop \
            share/icons/hicolor/scalable/apps/hexvane.svg \
            share/icons/hicolor/48x48/apps/hexvane.png share/mime/packages/hexvane.xml \
            share/man/man1/hexvane.1 share/man/man1/hexvane-cube.1 \
            share/man/man1/hexvane-mdx.1 share/man/man1/hexvane-server.1; do
  [ -e "$prefix/$file" ] || fail "the installation lacks $file"
done

desktop-file-validate "$prefix/share/applications/hexvane.desktop" ||
  fail "desktop-file-validate refuses the desktop entry"
mime=$work/mime
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/hexvane.xml" "$mime/packages/"
XDG_DATA_HOME=$work XDG_DATA_DIRS=$work update-mime-database "$mime" 2>"$work/mime.err" || fail "update-mime-database: $(cat "$work/mime.err")"
[ ! -s "$work/mime.err" ] || fail "update-mime-database: $(cat "$work/mime.err")"
grep -q "application/x-hexvane-cube" "$mime/globs2" || fail "no glob for cube files"
grep -q "application/x-hexvane-view" "$mime/globs2" || fail "no glob for view files"
for page in hexvane hexvane-cube hexvane-mdx hexvane-server; do
  man -l "$prefix/share/man/man1/$page.1" >/dev/null 2>"$work/man.err" ||
    fail "man cannot read $page.1: $(cat "$work/man.err")"
done

# The prefix read-only, as a system installation is to its users.
chmod -R a-w "$prefix"
listing() { (cd "$prefix" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(listing)

user_home=$work/home
mkdir -p "$user_home"
cube="$prefix/share/hexvane/Local Cubes/Sales.cub"
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # root writes anywhere: a fresh ordinary user is the real test of where the program writes.
  chown nobody "$user_home"
  run_as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cd "$user_home"
"${run_as_user[@]}" env -i HOME="$user_home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/hexvane" --screenshot "$user_home/first.png" "$cube" ||
  fail "the installed program did not start (exit $?)"

[ -s "$user_home/first.png" ] || fail "no screenshot"
[ "$before" = "$(listing)" ] || fail "the program changed the prefix"
for file in .config/hexvane/app.ini .local/state/hexvane/ravenel.log \
            ".local/share/hexvane/Local Cubes/Sales.cub"; do
  [ -e "$user_home/$file" ] || fail "the user's folders lack $file"
done
cmp -s "$cube" "$user_home/.local/share/hexvane/Local Cubes/Sales.cub" ||
  fail "the seeded sample cube differs from the shipped one"
# Nothing written outside HOME: the work folder holds only the prefix, the MIME check and HOME.
extra=$(cd "$work" && ls -A | grep -v -x -e prefix -e home -e mime -e mime.err -e man.err || true)
[ -z "$extra" ] || fail "files written outside HOME: $extra"
echo "The installed program started for a fresh user and wrote only under its HOME."
