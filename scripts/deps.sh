# Installs the Debian packages the game (with "test", its tests too; with "package", its Debian
# package) needs, only those missing. Sourced by run.sh, test.sh and tools/make-deb.sh. Returns
# non-zero, having said why and what an administrator can run instead, when the packages cannot
# be installed from here.

# gettext: msgfmt writes the catalogues' translations into the desktop entry and AppStream data;
# po4a makes the manual page of each language.
tervik_game_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-mixer-dev libx11-dev
                      libpng-dev libjpeg-dev libogg-dev libvorbis-dev
                      libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev
                      gettext po4a)
# dpkg-shlibdeps (in dpkg-dev) names the libraries the package depends on; CPack asks `file`
# which of the installed files it must scan.
tervik_package_packages=(dpkg-dev file)
# xfonts-base: the core fonts SDL's message box needs, which a minimal X server lacks.
# gettext: the catalogues are checked with its tools; tesseract reads each language off the screen;
# lintian checks the Debian package; man (man-db) reads the manual page per language; locales
# makes the French locale the launcher's message is read in; python3 reads the world table's
# answers and the web languages' fixture.
tervik_test_packages=(googletest libgtest-dev xvfb xfonts-base xdotool imagemagick x11-utils gettext
                      tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu tesseract-ocr-fra
                      tesseract-ocr-ita
                      x11-xkb-utils sox desktop-file-utils appstream shared-mime-info libglib2.0-bin
                      binutils-arm-linux-gnueabihf postgresql-15 lintian man-db locales python3
                      "${tervik_package_packages[@]}")
# The browser build: its libraries are built from source packages (dpkg-source unpacks them),
# its page's languages are made from po/ (python3, gettext), its tests run under node and in
# headless Chromium, whose screens tesseract reads in each language.
tervik_web_packages=(cmake make emscripten dpkg-dev googletest chromium python3 gettext imagemagick
                     tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu tesseract-ocr-fra
                     tesseract-ocr-ita)

# Prints the packages of the arguments that are not installed.
tervik_missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" ||
            printf '%s\n' "$p"
    done
}

# The server tests start a PostgreSQL of their own in a temporary folder. Installed as it
# comes, the server package would also make and start a cluster for the whole machine: its
# settings package is installed first and told to make none.
tervik_no_default_cluster() {
    [ -z "$(tervik_missing_packages postgresql-15)" ] && return 0
    tervik_install_packages "to run the score server's tests" postgresql-common || return 1
    local conf=/etc/postgresql-common/createcluster.conf
    grep -q '^create_main_cluster *= *false' "$conf" 2>/dev/null && return 0
    local -a as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    "${as_root[@]}" sed -i 's/^#* *create_main_cluster *=.*/create_main_cluster = false/' "$conf"
}

tervik_install_deps() {
    local purpose="to build the game"
    local -a pkgs=("${tervik_game_packages[@]}")
    case ${1:-} in
        test)
            purpose="to build the game and run its tests"
            pkgs+=("${tervik_test_packages[@]}")
            tervik_no_default_cluster || return 1
            ;;
        package)
            purpose="to build the game's Debian package"
            pkgs+=("${tervik_package_packages[@]}")
            ;;
        web)
            purpose="to build the game for the browser and test it there"
            pkgs=("${tervik_web_packages[@]}")
            # Any node with npm serves (the machine may carry one from outside Debian).
            command -v npm >/dev/null 2>&1 || pkgs+=(npm)
            ;;
    esac
    tervik_install_packages "$purpose" "${pkgs[@]}"
}

# tervik_install_packages PURPOSE PACKAGE...: installs those of the packages that are missing.
tervik_install_packages() {
    local purpose=$1
    shift
    local -a missing
    mapfile -t missing < <(tervik_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local admin_command="apt-get install --no-install-recommends ${missing[*]}"
    local -a as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            printf 'Tervik needs %s Debian packages %s, and sudo is not installed here.\n' \
                "${#missing[@]}" "$purpose" >&2
            printf 'Ask an administrator to run, as root:\n\n    %s\n\nthen run this again.\n' \
                "$admin_command" >&2
            return 1
        fi
        if ! sudo -n true 2>/dev/null; then
            printf 'Tervik needs %s Debian packages %s; sudo asks for your password to install them with apt-get.\n' \
                "${#missing[@]}" "$purpose"
            if ! sudo -v; then
                printf '\nsudo did not allow this account to install packages.\n' >&2
                printf 'Ask an administrator to run, as root:\n\n    %s\n\nthen run this again.\n' \
                    "$admin_command" >&2
                return 1
            fi
        fi
        as_root=(sudo)
    fi
    # env through sudo: sudo's default env_reset would drop the variable, and debconf would
    # then try to ask questions on a terminal that is busy with our output.
    # Another apt (an update in the background, a second build) may hold dpkg's lock for a
    # while: wait for it rather than fail.
    local -a apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y
                  -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=900 --no-install-recommends)

    # apt and dpkg write a page of progress per package: keep it in a log and show only what
    # matters, or the errors when something goes wrong.
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/tervik-apt.XXXXXX") || return 1
    if ! "${apt[@]}" update >"$log" 2>&1; then
        printf 'apt-get update failed:\n' >&2
        grep -E '^(E|W):' "$log" >&2 || tail -n 20 "$log" >&2
        printf '(full output in %s)\n' "$log" >&2
        return 1
    fi
    local plan count bytes size
    plan=$("${apt[@]}" --print-uris install "${missing[@]}" 2>&1) || {
        printf 'apt-get cannot install what Tervik needs:\n%s\n' "$plan" >&2
        rm -f "$log"
        return 1
    }
    count=$(grep -c "^'" <<<"$plan" || true)
    bytes=$(awk "/^'/ { s += \$3 } END { print s + 0 }" <<<"$plan")
    size=$(awk -v b="$bytes" 'BEGIN { if (b >= 1e6) printf "%.0f MB", b / 1e6; else printf "%.0f kB", b / 1e3 }')
    printf 'Installing %s Debian packages %s (%s and their dependencies: %s packages, %s to download)...\n' \
        "${#missing[@]}" "$purpose" "${missing[*]}" "$count" "$size"
    if ! "${apt[@]}" install "${missing[@]}" >"$log" 2>&1; then
        printf 'apt-get install failed:\n' >&2
        grep -E '^(E|W):|^dpkg: ' "$log" >&2 || tail -n 20 "$log" >&2
        printf '(full output in %s)\n' "$log" >&2
        return 1
    fi
    rm -f "$log"
}
