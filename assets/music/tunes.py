"""The game's music, written as notes. Melodies are public-domain carols, arranged here.

Notation: a voice is a string of tokens NOTE:LENGTH, with NOTE like G4, F#4, Bb3 or R (rest)
and LENGTH w (whole), h (half), q (quarter), e (eighth), s (sixteenth), with a trailing '.'
for a dotted length. Bars are separated by '|' (only for reading; lengths decide timing and
the build checks that every bar is full). Chords: one token per bar, or several separated by
spaces, NAME:BEATS with NAME like G, Am, D7, Em, C.

A track is a list of sections, each (melody, chords) or (melody, chords, transpose) with
the transposition in semitones. Each looping track is one pass of a seamless loop: the build
plays it three times and keeps the middle pass, cut exactly at the bar line. A jingle
(loop=False) is played once and let ring out.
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

# "Jingle Bells" verse, 4/4, G major; its last bar leads into the chorus.
JINGLE_VERSE = (
    "D4:q B4:q A4:q G4:q | D4:h. D4:e D4:e | D4:q B4:q A4:q G4:q | E4:w | "
    "E4:q C5:q B4:q A4:q | F#4:w | D5:q D5:q C5:q A4:q | B4:w | "
    "D4:q B4:q A4:q G4:q | D4:w | D4:q B4:q A4:q G4:q | E4:h. E4:q | "
    "E4:q C5:q B4:q A4:q | D5:q D5:q D5:q D5:q | E5:q D5:q C5:q A4:q | G4:h D5:h"
)
JINGLE_VERSE_CHORDS = ("G:4 | G:4 | G:4 | C:4 | Am:4 | D:4 | D7:4 | G:4 | "
                       "G:4 | G:4 | G:4 | C:4 | Am:4 | D:4 | Am:2 D7:2 | G:4")

# "Good King Wenceslas" (Piae Cantiones, 1582), 4/4, G major.
WENCESLAS_MELODY = (
    "G4:q G4:q G4:q A4:q | G4:q G4:q D4:h | E4:q D4:q E4:q F#4:q | G4:h G4:h | "
    "G4:q G4:q G4:q A4:q | G4:q G4:q D4:h | E4:q D4:q E4:q F#4:q | G4:h G4:h | "
    "D5:q C5:q B4:q A4:q | B4:q A4:q G4:h | E4:q D4:q E4:q F#4:q | G4:h G4:h | "
    "D4:q D4:q E4:q F#4:q | G4:q G4:q A4:h | D5:q C5:q B4:q A4:q | G4:h C5:h | G4:h. R:q"
)
WENCESLAS_CHORDS = ("G:4 | G:4 | C:2 D:2 | G:4 | G:4 | G:4 | C:2 D:2 | G:4 | "
                    "D7:2 G:1 D:1 | G:1 D:1 G:2 | C:2 D:2 | G:4 | "
                    "D:2 C:1 D:1 | G:2 D:2 | D7:2 G:1 D:1 | G:2 C:2 | G:4")

# "Ding Dong Merrily on High" (Branle de l'Official, 1589), 4/4, G major.
DING_DONG_MELODY = (
    "G4:q G4:q A4:e G4:e F#4:e E4:e | D4:h. D4:q | E4:q G4:q G4:q F#4:q | G4:h G4:h | "
    "G4:q G4:q A4:e G4:e F#4:e E4:e | D4:h. D4:q | E4:q G4:q G4:q F#4:q | G4:h G4:h | "
    "D5:q. C5:e B4:e C5:e D5:e B4:e | C5:q. B4:e A4:e B4:e C5:e A4:e | "
    "B4:q. A4:e G4:e A4:e B4:e G4:e | A4:q. G4:e F#4:e G4:e A4:e F#4:e | "
    "G4:q. E4:e D4:q G4:q | A4:q F#4:q G4:h"
)
DING_DONG_CHORDS = ("G:2 D:2 | G:2 D:2 | C:1 G:2 D:1 | G:4 | G:2 D:2 | G:2 D:2 | C:1 G:2 D:1 | G:4 | "
                    "G:4 | Am:4 | Em:4 | D:4 | Em:2 D:1 G:1 | D:2 G:2")

# "Greensleeves" (English traditional), 3/4, A minor; the pick-up note of the verse sits at
# the end of the last bar.
GREENSLEEVES_MELODY = (
    "C5:h D5:q | E5:q. F5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | C5:h A4:q | A4:q. G#4:e A4:q | "
    "B4:h G#4:q | E4:h A4:q | C5:h D5:q | E5:q. F5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | "
    "C5:q. B4:e A4:q | G#4:q. F#4:e G#4:q | A4:h. | A4:h. | "
    "G5:h. | G5:q. F#5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | C5:h A4:q | A4:q. G#4:e A4:q | "
    "B4:h G#4:q | E4:h. | G5:h. | G5:q. F#5:e E5:q | D5:h B4:q | G4:q. A4:e B4:q | "
    "C5:q. B4:e A4:q | G#4:q. F#4:e G#4:q | A4:h. | A4:h A4:q"
)
GREENSLEEVES_CHORDS = ("Am:3 | C:3 | G:3 | Em:3 | Am:3 | Am:3 | E:3 | E:3 | Am:3 | C:3 | G:3 | Em:3 | "
                       "Am:3 | E:3 | Am:3 | Am:3 | "
                       "C:3 | Em:3 | G:3 | Em:3 | Am:3 | Am:3 | E:3 | E:3 | C:3 | Em:3 | G:3 | Em:3 | "
                       "Am:3 | E:3 | Am:3 | Am:3")

# The bell carol "Shchedryk" (M. Leontovych, 1916), 3/4, A minor: its four-note figure over a
# falling bass, the figure a third higher, then the falling run.
BELLS_MELODY = (
    "C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | "
    "C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | C5:q B4:e C5:e A4:q | "
    "E5:q D5:e E5:e C5:q | E5:q D5:e E5:e C5:q | E5:q D5:e E5:e C5:q | E5:q D5:e E5:e C5:q | "
    "A5:e A5:e A5:e G5:e F5:e E5:e | D5:e D5:e D5:e C5:e B4:e A4:e | "
    "C5:e C5:e C5:e B4:e A4:e G#4:e | A4:h. "
)
BELLS_CHORDS = ("Am:3 | G:3 | F:3 | E7:3 | Am:3 | G:3 | F:3 | E7:3 | Am:3 | G:3 | F:3 | E7:3 | "
                "F:3 | Dm:3 | Am:1 E7:2 | Am:3")

# "Silent Night" (F. X. Gruber, 1818), 3/4, C major.
SILENT_MELODY = (
    "G4:q. A4:e G4:q | E4:h. | G4:q. A4:e G4:q | E4:h. | D5:h D5:q | B4:h. | C5:h C5:q | G4:h. | "
    "A4:h A4:q | C5:q. B4:e A4:q | G4:q. A4:e G4:q | E4:h. | "
    "A4:h A4:q | C5:q. B4:e A4:q | G4:q. A4:e G4:q | E4:h. | "
    "D5:h D5:q | F5:q. D5:e B4:q | C5:h. | E5:h. | C5:q G4:q E4:q | G4:q. F4:e D4:q | C4:h. | C4:h. "
)
SILENT_CHORDS = ("C:3 | C:3 | C:3 | C:3 | G:3 | G:3 | C:3 | C:3 | F:3 | F:3 | C:3 | C:3 | "
                 "F:3 | F:3 | C:3 | C:3 | G:3 | G7:3 | C:3 | C:3 | C:3 | G7:3 | C:3 | C:3")

# "The First Nowell" (English traditional), 3/4, D major; the two pick-up notes sit at the
# end of the last bar.
NOWELL_MELODY = (
    "D4:q. E4:e F#4:e G4:e | A4:h B4:e C#5:e | D5:q C#5:q B4:q | A4:h B4:e C#5:e | "
    "D5:q C#5:q B4:q | A4:q B4:q C#5:q | D5:q A4:q G4:q | F#4:h F#4:e E4:e | "
    "D4:q. E4:e F#4:e G4:e | A4:h B4:e C#5:e | D5:q C#5:q B4:q | A4:h B4:e C#5:e | "
    "D5:q C#5:q B4:q | A4:q B4:q C#5:q | D5:q A4:q G4:q | F#4:h F#4:e E4:e | "
    "D4:q. E4:e F#4:e G4:e | A4:h D5:e C#5:e | B4:h B4:q | A4:h. | "
    "D5:q C#5:q B4:q | A4:q B4:q C#5:q | D5:q A4:q G4:q | F#4:h F#4:e E4:e"
)
NOWELL_CHORDS = ("D:3 | D:3 | G:3 | D:3 | G:3 | A:3 | D:2 A7:1 | D:2 A:1 | "
                 "D:3 | D:3 | G:3 | D:3 | G:3 | A:3 | D:2 A7:1 | D:2 A:1 | "
                 "D:3 | D:3 | G:3 | D:3 | G:3 | A:3 | D:2 A7:1 | D:2 A:1")

# Two short jingles of our own: a bright call for a won level, a falling sigh for a lost one.
WON_MELODY = "G4:e B4:e D5:e G5:e B5:q. G5:e | A5:e F#5:e D5:e A5:e G5:h | G5:w"
WON_CHORDS = "G:4 | D:2 G:2 | G:4"
LOST_MELODY = "R:e B4:q. Bb4:q A4:q | Ab4:q. G4:e G4:h"
LOST_CHORDS = "Em:4 | Em:4"

# General MIDI programs (0-based) and percussion keys.
FLUTE, CELESTA, GLOCK, MUSIC_BOX, STRINGS, PIZZ, ACOUSTIC_BASS, PIANO, TUBA = 73, 8, 9, 10, 48, 45, 32, 0, 58
CLARINET, ACCORDION, OBOE, HARP, CHOIR, BRASS, TROMBONE, BASSOON, VIBES = 71, 21, 68, 46, 52, 61, 57, 70, 11
JINGLE, KICK, BRUSH, TRIANGLE, TAMBOURINE, CRASH = 83, 36, 38, 81, 54, 49

TRACKS = {
    # gentle waltz for the menus and the comic pages
    "menu": dict(
        tempo=126, beats=3,
        sections=[(WISH_MELODY, WISH_CHORDS), (WISH_MELODY, WISH_CHORDS)],
        style="waltz",
    ),
    # the village by day (levels 1-10): bright and quick, with sleigh bells; two variants
    "gameplay": dict(
        tempo=160, beats=4,
        sections=[(JINGLE_MELODY, JINGLE_CHORDS), (DECK_MELODY, DECK_CHORDS)],
        style="march",
    ),
    "village_a": dict(
        tempo=152, beats=4,
        sections=[(JINGLE_VERSE, JINGLE_VERSE_CHORDS), (JINGLE_MELODY, JINGLE_CHORDS),
                  (DECK_MELODY, DECK_CHORDS), (WENCESLAS_MELODY, WENCESLAS_CHORDS),
                  (JINGLE_VERSE, JINGLE_VERSE_CHORDS, 2), (JINGLE_MELODY, JINGLE_CHORDS, 2)],
        style="march",
    ),
    "village_b": dict(
        tempo=138, beats=4,
        sections=[(WENCESLAS_MELODY, WENCESLAS_CHORDS), (DING_DONG_MELODY, DING_DONG_CHORDS),
                  (DECK_MELODY, DECK_CHORDS, 2), (DING_DONG_MELODY, DING_DONG_CHORDS, 2),
                  (WENCESLAS_MELODY, WENCESLAS_CHORDS, -2)],
        style="polka",
    ),
    # the forest at dusk (levels 11-20): minor, harp and woodwinds
    "forest_a": dict(
        tempo=104, beats=3,
        sections=[(GREENSLEEVES_MELODY, GREENSLEEVES_CHORDS), (BELLS_MELODY, BELLS_CHORDS),
                  (GREENSLEEVES_MELODY, GREENSLEEVES_CHORDS, -5)],
        style="dusk",
    ),
    "forest_b": dict(
        tempo=118, beats=3,
        sections=[(BELLS_MELODY, BELLS_CHORDS), (BELLS_MELODY, BELLS_CHORDS, 3),
                  (GREENSLEEVES_MELODY, GREENSLEEVES_CHORDS, 3), (BELLS_MELODY, BELLS_CHORDS)],
        style="dusk",
    ),
    # the North Pole at night (levels 21-30): slow, celesta and strings under the stars
    "northpole_a": dict(
        tempo=88, beats=3,
        sections=[(SILENT_MELODY, SILENT_CHORDS), (NOWELL_MELODY, NOWELL_CHORDS, -2),
                  (SILENT_MELODY, SILENT_CHORDS, 2)],
        style="night",
    ),
    "northpole_b": dict(
        tempo=96, beats=3,
        sections=[(NOWELL_MELODY, NOWELL_CHORDS), (SILENT_MELODY, SILENT_CHORDS, 2),
                  (NOWELL_MELODY, NOWELL_CHORDS, -2)],
        style="night",
    ),
    # the level map: a music box
    "map": dict(
        tempo=116, beats=4,
        sections=[(DING_DONG_MELODY, DING_DONG_CHORDS), (DING_DONG_MELODY, DING_DONG_CHORDS, 5)],
        style="box",
    ),
    # the Workshop: warm and slow
    "workshop": dict(
        tempo=100, beats=4,
        sections=[(DECK_MELODY, DECK_CHORDS), (JINGLE_VERSE, JINGLE_VERSE_CHORDS, -2)],
        style="box",
    ),
    # jingles, played once
    "level_won": dict(tempo=132, beats=4, sections=[(WON_MELODY, WON_CHORDS)], style="fanfare", loop=False),
    "level_lost": dict(tempo=84, beats=4, sections=[(LOST_MELODY, LOST_CHORDS)], style="sigh", loop=False),
}

# The music a place plays, by its section in data/snd/music.ini: one of the tracks listed,
# chosen at random whenever it starts (a level's look, while it lasts).
PLACES = {
    "gameplay_village": ["village_a", "village_b", "gameplay"],
    "gameplay_forest": ["forest_a", "forest_b"],
    "gameplay_northpole": ["northpole_a", "northpole_b"],
}
