#!/bin/sh
# check_po.sh POT PO...: each catalogue is well-formed for gettext (msgfmt --check), translates
# every text of the template, and leaves nothing untranslated or fuzzy. Says what is wrong and
# fails otherwise.
set -u
pot=$1
shift
status=0
for po in "$@"; do
    if ! out=$(msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
        printf '%s: msgfmt --check fails:\n%s\n' "$po" "$out"
        status=1
        continue
    fi
    case $out in
        *untranslated* | *fuzzy*)
            printf '%s: %s\n' "$po" "$out"
            status=1
            ;;
    esac
    if ! msgcmp "$po" "$pot"; then
        printf '%s: lacks texts of %s\n' "$po" "$pot"
        status=1
    fi
done
exit $status
