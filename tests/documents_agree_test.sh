#!/usr/bin/env bash
# The documents say what the programs do: every option of `tolvane-cli --help` is in the
# manual page, the README and the help page, the manual page names no option the program
# lacks, every exit status is in the manual page and the help page, and every message the
# window shows is in the help page's list, byte for byte.
# Usage: documents_agree_test.sh TOLVANE_CLI SOURCE_DIR
set -euo pipefail
cli=$1
source_dir=$2
readme=$source_dir/README.md
man_page=$source_dir/packaging/man/tolvane-cli.1
help_page=$source_dir/resources/help/Tolvane.html
texts=$source_dir/resources/texts.cpp
faults=0
fault() {
  echo "$*" >&2
  faults=$((faults + 1))
}

# A manual page writes a hyphen as \-.
man_text=$(sed 's/\\-/-/g' "$man_page")
help_options=$("$cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$help_options" ] || fault "tolvane-cli --help names no option"
for option in $help_options; do
  grep -qF -- "$option" <<<"$man_text" || fault "the manual page lacks $option"
  grep -qF -- "$option" "$readme" || fault "the README lacks $option"
  grep -qF -- "$option" "$help_page" || fault "the help page lacks $option"
done
man_options=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' <<<"$man_text" |
  grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$man_options" ] || fault "the manual page's OPTIONS name no option"
for option in $man_options; do
  grep -qxF -- "$option" <<<"$help_options" || fault "the manual page names $option, which --help lacks"
done

statuses=$("$cli" --help | sed -n '/^Exit status/,$p' | grep -oE '\b[0-9]+ [a-z]' | cut -d' ' -f1)
[ -n "$statuses" ] || fault "tolvane-cli --help names no exit status"
for status in $statuses; do
  sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' <<<"$man_text" | grep -qE "^\.B $status\$|^\.IP $status\b|^$status\b" ||
    fault "the manual page's EXIT STATUS lacks $status"
  grep -qE "(^|[^0-9])$status\(" "$help_page" || fault "the help page lacks exit status $status"
done

# The texts the window shows in its Status box or in a message box, by their names.
messages=$(sed -n '/<h2 id="messages">/,/<\/table>/p' "$help_page")
for name in kNoCheckURL kNoUserName kBadInterval kUnholdableParam kAlreadyRegistered \
  kNotRegistered kWaitingForReply kRequestStopped kNetworkError kCertificateError \
  kCertificateExpired kCertificateNotYetValid kCertificateSelfSigned kCertificateIssuerUntrusted \
  kCertificateWrongHost kCertificateNotForServers kCertificateBadSignature \
  kFailureStatusPrefix; do
  text=$(sed -n "s/^const char $name\[\] = \"\(.*\)\";\$/\1/p" "$texts")
  [ -n "$text" ] || { fault "no text named $name"; continue; }
  grep -qF -- "<td>$text" <<<"$messages" || fault "the help page's messages lack $text"
done

[ "$faults" -eq 0 ] || exit 1
echo "the manual page, the README and the help page agree with the programs"
