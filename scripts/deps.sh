# Installs the Debian packages the game (and, with "test", its tests) needs, only those missing.
# Sourced by run.sh and test.sh.
tervik_install_deps() {
    local pkgs=(cmake make g++ pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev libjpeg-dev
                libogg-dev libvorbis-dev)
    if [ "${1:-}" = "test" ]; then
        pkgs+=(googletest libgtest-dev xvfb xdotool imagemagick x11-utils sox)
    fi
    local missing=()
    local p
    for p in "${pkgs[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
