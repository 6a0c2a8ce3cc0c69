#!/usr/bin/env bash
# Fails when a commit made after the subject rule has a subject over 72 characters, the width
# `git log --oneline` shows a newcomer; the why belongs in the body. Older commits are left as
# they landed. A clone without that history (shallow, or an exported tree) is not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=72
# The last commit before the rule.
rule_base=096ae2748d3745b65eafa2d3f8e6be1d75bd1d81
if ! git rev-parse -q --verify "$rule_base^{commit}" >/dev/null 2>&1; then
  echo "commit subjects: $rule_base is not in this clone's history; not checked"
  exit 0
fi
# Characters, not bytes: a subject may hold non-ASCII text.
export LC_ALL=C.UTF-8
long=""
while IFS= read -r line; do
  subject=${line#* }
  [ "${#subject}" -le "$limit" ] || long+="$line"$'\n'
done < <(git log --format='%h %s' "$rule_base..HEAD")
if [ -n "$long" ]; then
  echo "commit subjects over $limit characters (put the rest in the body):" >&2
  printf '%s' "$long" >&2
  exit 1
fi
echo "commit subjects: $(git rev-list --count "$rule_base..HEAD") checked, none over $limit characters"
