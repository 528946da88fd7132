# Sourced by the scripts that fetch Debian packages with an apt-get of their
# own. Prints the mirror the system uses for Debian itself: the first URI of a
# source whose suites are not security updates, in either sources format, or
# deb.debian.org where there is none.
debian_mirror() {
    local file uri
    uri=$(
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '
                /^[[:space:]]*$/ { if (uri != "" && suites !~ /-security/) { print uri; exit } uri = ""; suites = ""; next }
                tolower($1) == "uris:" { uri = $2 }
                tolower($1) == "suites:" { suites = $0 }
                END { if (uri != "" && suites !~ /-security/) print uri }
            ' "$file" | head -n 1
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            awk '$1 == "deb" && $0 !~ /-security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$file"
        done | grep -m 1 . || true
    )
    echo "${uri:-http://deb.debian.org/debian}"
}
