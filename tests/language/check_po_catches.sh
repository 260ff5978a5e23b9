#!/bin/bash
# check_po_catches.sh POT PO: the catalogue check passes PO as it is and fails each copy of it with
# one fault a translator can make: an entry lost, left empty, left fuzzy, a quote not closed, the
# help page's leading line feeds lost.
set -u
here=$(cd "$(dirname "$0")" && pwd)
pot=$1
po=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$here/check_po.sh" "$pot" "$po" >/dev/null 2>&1 || { echo "the catalogue itself fails"; exit 1; }

# name|perl program that damages the copy (the whole file is one string in $_)
faults=(
    'missing|s/\nmsgid "ENDE"\nmsgstr "[^"]*"\n//'
    'untranslated|s/(\nmsgid "ENDE"\nmsgstr )"[^"]*"/$1""/'
    'fuzzy|s/(\nmsgid "ENDE"\n)/\n#, fuzzy$1/'
    'unclosed|s/(\nmsgid "ENDE"\nmsgstr "[^"]*)"/$1/'
    'line_feeds|s/(Oktogon nach rechts drehen\\n"\n.*?msgstr ""\n)"\\n"\n"\\n"\n"\\n"\n/$1/s'
)
status=0
for fault in "${faults[@]}"; do
    name=${fault%%|*}
    program=${fault#*|}
    perl -0777 -pe "$program" "$po" >"$work/$name.po"
    if cmp -s "$po" "$work/$name.po"; then
        echo "$name: the damage did not apply"
        status=1
    elif "$here/check_po.sh" "$pot" "$work/$name.po" >/dev/null 2>&1; then
        echo "$name: the check passed a damaged catalogue"
        status=1
    fi
done
exit $status
