#!/bin/sh
# What an install's strip does for the packages: the symbols, and the compilers' .comment and
# .note notes, as Debian's own tools strip them. The build-id and version sections stay.
exec strip --remove-section=.comment --remove-section=.note "$@"
