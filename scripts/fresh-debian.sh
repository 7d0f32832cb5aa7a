#!/usr/bin/env bash
# Tries brix on pristine Debian 12 machines, the way a new user would:
#   1. makes a minimal root with debootstrap (--variant=minbase bookworm) from
#      the archive apt already uses, installs git there and clones the
#      committed state of this repository into it;
#   2. runs the README's two commands in it as root without LANG:
#      scripts/build.sh, then scripts/test.sh;
#   3. builds the Debian package there as the README says;
#   4. in a second fresh root: apt install ./brix_*.deb, uses brix (version,
#      help, completion of keys, a YAML edit with its .bak, the manual page),
#      then apt remove, and checks that only man-db's cache is left;
# and prints each step's time, result and the packages it installed.
#
#   scripts/fresh-debian.sh [--host-ca] [--keep] [--skip-tests] [DIR]
#
# --host-ca    copy the host's extra CA certificates (/usr/local/share/
#              ca-certificates) into the roots and point Node.js at them: for
#              a network reached through a proxy that the host trusts
# --keep       keep the roots afterwards
# --skip-tests leave out scripts/test.sh (a quicker check of the rest)
# DIR          where the roots are made (default: build-fresh-debian)
#
# Needs root, debootstrap and about 6 GB; takes long (a full build on a
# bare machine): not for every CI run, but whenever the set-up changes.
set -uo pipefail
# The whole script is one function, read in full before it runs: editing the
# file during a run of an hour does not change the running script.
main() {
cd "$(dirname "$0")/.."
repo=$PWD
host_ca=false keep=false skip_tests=false work=
for arg in "$@"; do
  case $arg in
    --host-ca) host_ca=true ;;
    --keep) keep=true ;;
    --skip-tests) skip_tests=true ;;
    -*) echo "unknown option: $arg" >&2; exit 2 ;;
    *) work=$arg ;;
  esac
done
work=$(realpath -m "${work:-build-fresh-debian}")
[[ $(id -u) -eq 0 ]] || { echo "run it as root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "debootstrap is missing: apt-get install debootstrap" >&2; exit 2; }

# The archive apt already uses for bookworm.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(CODENAME)' 'Created-By: Packages' 2>/dev/null |
         awk '$2 == "bookworm" { print $1; exit }')
mirror=${mirror:-http://deb.debian.org/debian/}

if findmnt -rn -o TARGET | grep -q "^$work/"; then
  echo "something is still mounted below $work: unmount it first" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
log=$work/log
rows=()
failed=0

# step NAME COMMAND...: runs a step, logs its output, records time and result.
step() {
  local name=$1 start=$SECONDS rc note
  shift
  echo "== $name" | tee -a "$log"
  "$@" >>"$log" 2>&1
  rc=$?
  note=${step_note:-}
  step_note=
  if ((rc == 0)); then result=ok; else result="FAILED ($rc)"; failed=1; fi
  rows+=("| $name | $((SECONDS - start)) s | $result${note:+; $note} |")
  echo "   $result in $((SECONDS - start)) s${note:+; $note}" | tee -a "$log"
  return $rc
}

# in_root ROOT COMMAND: runs a shell command inside ROOT as a new user's
# login would: root, no LANG, /proc and /dev of its own namespace, and every
# process it leaves ended with it.
in_root() {
  local root=$1 command=$2 extra=()
  if $host_ca; then extra=(NODE_EXTRA_CA_CERTS=/usr/local/share/ca-certificates/host-extra.crt); fi
  unshare --mount --pid --fork --propagation private bash -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" &&
    mount -t sysfs sys "$root/sys" && exec chroot "$root" "$@"' _ "$root" \
    env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    "${extra[@]}" bash -c "$command"
}

package_count() { in_root "$1" "dpkg-query -W -f='\${db:Status-Status}\n' | grep -c '^installed$'"; }

make_root() {
  local root=$1
  # In a mount namespace of its own, so that the /proc and /sys it mounts
  # inside the root go with it even when it is stopped half-way.
  unshare --mount --propagation private debootstrap --variant=minbase bookworm "$root" "$mirror" || return 1
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  if $host_ca; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cat /usr/local/share/ca-certificates/*.crt >"$root/usr/local/share/ca-certificates/host-extra.crt"
  fi
}

# A step that installs packages notes how many.
counted() {
  local root=$1 before after rc
  shift
  before=$(package_count "$root")
  "$@"
  rc=$?
  after=$(package_count "$root")
  step_note="$((after - before)) packages installed"
  return $rc
}

pristine=$work/pristine
first=$work/build-root
second=$work/install-root
step "debootstrap --variant=minbase bookworm" make_root "$pristine" || { printf '%s\n' "${rows[@]}"; exit 1; }
step "copy the pristine root twice" bash -c "cp -a '$pristine' '$first' && cp -a '$pristine' '$second' && rm -rf '$pristine'"

prepare_first() {
  in_root "$first" 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git' &&
    git clone -q --no-local "$repo" "$first/root/brix"
}
step "apt-get install git, git clone (committed HEAD)" counted "$first" prepare_first

step "scripts/build.sh" counted "$first" in_root "$first" "cd /root/brix && scripts/build.sh"

if ! $skip_tests; then
  step "scripts/test.sh" counted "$first" in_root "$first" "cd /root/brix && scripts/test.sh 2>&1 | tee /root/test.log; rc=\${PIPESTATUS[0]}
    grep -E '^== the MCP client tests run with|tests passed|tests failed' /root/test.log; exit \$rc"
  grep -E '^== the MCP client tests run with|tests passed|tests failed out of' "$log" | tail -n 2 | sed 's/^/   /'
fi

step "Release build and cpack -G DEB (README)" counted "$first" in_root "$first" "cd /root/brix &&
  scripts/deps.sh --package && cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIX_TESTS=OFF -DBRIX_WERROR=ON &&
  cmake --build build-release --target brix && (cd build-release && cpack -G DEB)"
deb=$(ls "$first"/root/brix/build-release/brix_*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] && cp "$deb" "$work/"

install_deb() {
  [[ -n $deb ]] || { echo "no package was built"; return 1; }
  cp "$deb" "$second/root/" &&
    in_root "$second" 'find / -xdev -path /proc -prune -o -print | sort >/root/files-before &&
      cd /root && apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./brix_*.deb'
}
step "apt install ./brix_*.deb (second fresh root)" counted "$second" install_deb

step "brix: version, help, a YAML edit with .bak" in_root "$second" '
  set -e; cd /tmp
  brix version; brix help >/dev/null
  printf "# a comment\nserver:\n  port: 8080 # the port\n  host: h\n" >f.yaml
  brix f.yaml set port 9090
  grep -qx "  port: 9090 # the port" f.yaml; grep -qx "  port: 8080 # the port" f.yaml.bak
  grep -qx "# a comment" f.yaml; [[ $(brix f.yaml get server.port) == 9090 ]]
  rm f.yaml f.yaml.bak'

step "completion of keys (bash-completion)" in_root "$second" '
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq bash-completion >/dev/null || exit 1
  source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/brix
  cd /tmp && printf "server:\n  port: 1\n  host: h\n" >f.yaml || exit 1
  fail=0
  for line in "brix f.yaml get serv" "brix f.yaml set p"; do
    read -ra COMP_WORDS <<<"$line"; COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line; COMP_POINT=${#line}; COMPREPLY=()
    _brix brix "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
    echo "$line<TAB>: ${COMPREPLY[*]}"
    ((${#COMPREPLY[@]} > 0)) || fail=1
  done
  rm f.yaml; exit $fail'

step "man brix under C and C.UTF-8 (man-db)" in_root "$second" '
  set -e; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq man-db >/dev/null
  # man-db keeps one formatted copy of a page for C and C.UTF-8 alike, made
  # in whichever of the two shows it first: each is shown without that copy.
  fresh() { rm -f /var/cache/man/cat1/brix.1*; LC_ALL=$1 MANWIDTH=80 man brix; }
  for locale in C C.UTF-8; do
    out=$(fresh $locale 2>&1 >/dev/null)
    [[ -z $out ]] || { echo "$locale: $out"; exit 1; }
  done
  fresh C.UTF-8 2>/dev/null | grep -q "kommentmegőrző" || { echo "C.UTF-8: ő is missing"; exit 1; }
  fresh C 2>/dev/null | grep -a -m1 "kommentmeg"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq --autoremove man-db bash-completion bsdextrautils >/dev/null'

step "apt remove --autoremove brix, nothing left" in_root "$second" '
  set -e; DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq --autoremove brix
  ! command -v brix
  find / -xdev -path /proc -prune -o -print | sort >/root/files-after
  left=$(comm -13 /root/files-before /root/files-after |
         grep -v -E "^/(var/(lib|cache|log)/|root/|tmp/|etc/ld.so.cache|usr/share/man/man[^/]*$)" || true)
  [[ -z $left ]] || { echo "left behind:"; echo "$left"; exit 1; }'

if ! $keep; then rm -rf "$first" "$second"; fi
echo
echo "| step | time | result |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
echo "(full output: $log)"
exit $failed
}
main "$@"
