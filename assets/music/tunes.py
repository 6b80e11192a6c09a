"""The game's music, written as notes. Melodies are public-domain carols, arranged here.

Notation: a voice is a string of tokens NOTE:LENGTH, with NOTE like G4, F#4, Bb3 or R (rest)
and LENGTH w (whole), h (half), q (quarter), e (eighth), s (sixteenth), with a trailing '.'
for a dotted length. Bars are separated by '|' (only for reading; lengths decide timing and
the build checks that every bar is full). Chords: one token per bar, or several separated by
spaces, NAME:BEATS with NAME like G, Am, D7, Em, C.

Each track is one pass of a seamless loop: the build plays it three times and keeps the
middle pass, cut exactly at the bar line.
"""

# "We Wish You a Merry Christmas" (English traditional), 3/4, G major; the pick-up note of
# the tune sits at the end of the last bar so that the loop runs straight into bar one.
WISH_MELODY = (
    "G4:q G4:e A4:e G4:e F#4:e | E4:q C4:q E4:q | A4:q A4:e B4:e A4:e G4:e | F#4:q D4:q D4:q | "
    "B4:q B4:e C5:e B4:e A4:e | G4:q E4:q D4:e D4:e | E4:q A4:q F#4:q | G4:h D4:q"
)
WISH_CHORDS = "G:3 | C:3 | Am:3 | D:3 | Em:3 | C:3 | Am:1 D7:2 | G:3"

# "Jingle Bells" chorus (J. Pierpont, 1857), 4/4, G major.
JINGLE_MELODY = (
    "B4:q B4:q B4:h | B4:q B4:q B4:h | B4:q D5:q G4:q. A4:e | B4:w | "
    "C5:q C5:q C5:q. C5:e | C5:q B4:q B4:q B4:e B4:e | B4:q A4:q A4:q B4:q | A4:h D5:h | "
    "B4:q B4:q B4:h | B4:q B4:q B4:h | B4:q D5:q G4:q. A4:e | B4:w | "
    "C5:q C5:q C5:q C5:q | C5:q B4:q B4:q B4:e B4:e | D5:q D5:q C5:q A4:q | G4:h R:h"
)
JINGLE_CHORDS = ("G:4 | G:4 | G:4 | G:4 | C:4 | G:4 | A7:4 | D7:4 | "
                 "G:4 | G:4 | G:4 | G:4 | C:4 | G:4 | D7:4 | G:4")

# "Deck the Halls" (Welsh traditional), 4/4, G major.
DECK_MELODY = (
    "D5:q. C5:e B4:q A4:q | G4:q A4:q B4:q G4:q | A4:e B4:e C5:e A4:e B4:q. A4:e | G4:q F#4:q G4:h | "
    "D5:q. C5:e B4:q A4:q | G4:q A4:q B4:q G4:q | A4:e B4:e C5:e A4:e B4:q. A4:e | G4:q F#4:q G4:h | "
    "A4:q. B4:e C5:q A4:q | B4:q. C5:e D5:q A4:q | B4:e C#5:e D5:q E5:e F#5:e G5:q | F#5:q E5:q D5:h | "
    "D5:q. C5:e B4:q A4:q | G4:q A4:q B4:q G4:q | E5:e E5:e E5:e E5:e D5:q. C5:e | B4:q A4:q G4:h"
)
DECK_CHORDS = ("G:4 | G:2 D:2 | Am:2 D:2 | G:2 D7:1 G:1 | "
               "G:4 | G:2 D:2 | Am:2 D:2 | G:2 D7:1 G:1 | "
               "D:4 | G:2 D:2 | D:2 A:2 | D:2 D7:2 | "
               "G:4 | C:2 G:2 | C:2 D:2 | G:2 D7:1 G:1")

# General MIDI programs (0-based) and percussion keys.
FLUTE, CELESTA, GLOCK, MUSIC_BOX, STRINGS, PIZZ, ACOUSTIC_BASS, PIANO, TUBA = 73, 8, 9, 10, 48, 45, 32, 0, 58
JINGLE, KICK, BRUSH, TRIANGLE = 83, 36, 38, 81

TRACKS = {
    # gentle waltz for the menus
    "menu": dict(
        tempo=126, beats=3,
        sections=[(WISH_MELODY, WISH_CHORDS), (WISH_MELODY, WISH_CHORDS)],
        style="waltz",
    ),
    # bright and quick for the levels
    "gameplay": dict(
        tempo=160, beats=4,
        sections=[(JINGLE_MELODY, JINGLE_CHORDS), (DECK_MELODY, DECK_CHORDS)],
        style="march",
    ),
}
