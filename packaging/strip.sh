#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Strips the packaged programs as Debian's own tools do: besides the symbols,
# the compilers' notes that nobody reads.
exec strip --remove-section=.comment --remove-section=.note "$@"
