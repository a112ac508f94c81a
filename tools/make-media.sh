#!/usr/bin/env bash
# Makes the media of the interface file set from the drawings in
# tools/media/ and from sound recipes below. The results are committed;
# run this again after changing a drawing or a recipe.
# Needs: librsvg2-bin imagemagick sox libsox-fmt-mp3 lame
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
media=tools/media
images=src/assests/login_bg
sounds=src/assests/sounds
mkdir -p "$images" "$sounds"

rsvg-convert "$media/matkabg.svg" -o /tmp/matkabg.png
convert /tmp/matkabg.png -quality 82 "$images/matkabg.webp"
rsvg-convert "$media/zelmira-logo.svg" -o "$images/zelmira-logo.png"
rsvg-convert "$media/cross-icon2.svg" -o "$images/cross-icon2.png"
rsvg-convert "$media/minimize-icon2.svg" -o "$images/minimize-icon2.png"

# name, then the sox synthesis arguments of a short effect
while read -r name recipe; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086
    sox -n -r 44100 -c 1 "/tmp/$name.wav" $recipe
    lame --quiet -b 64 "/tmp/$name.wav" "$sounds/$name.mp3"
done <<'RECIPES'
bid_value_change      synth 0.08 sine 1200 fade 0 0.08 0.05 vol 0.6
game_select_unselect  synth 0.10 sine 880:1320 fade 0 0.10 0.06 vol 0.6
clear_claim_sound     synth 0.35 sine 900:300 fade 0 0.35 0.2 vol 0.6
change_chart_sound    synth 0.18 triangle 520:780 fade 0 0.18 0.1 vol 0.6
bet_place_sound       synth 0.06 square 1500 fade 0 0.06 0.04 vol 0.3
submit_bid_sound      synth 0.12 sine 660 synth 0.12 sine 990 fade 0 0.24 0.1 vol 0.6
error_sound_effect    synth 0.45 sawtooth 220:140 fade 0 0.45 0.2 vol 0.4
win_sound             synth 0.9 sine 523.25:1046.5 tremolo 12 60 fade 0 0.9 0.4 vol 0.6
new_result_sound      synth 0.6 sine 784 synth 0.6 sine 988 tremolo 6 40 fade 0 0.6 0.3 vol 0.6
RECIPES
