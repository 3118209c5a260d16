#!/usr/bin/env python3
"""Makes the puzzle lists in other languages from the vocabulary files of Debian's
kdeedu-kvtml-data package (KDE's themed word lists, GPL-2+).

Each vocabulary file of a language gives its words, and its own title gives their category.
Only words the game's list rules take are kept: 5 to 10 letters, each one the game shows (code
page 437) and takes at the Letter prompt, no space or hyphen, no word twice; and only categories
that fit the round's line. A file whose title is only its own file name has its category from
the table below, in the file's language.

    scripts/make-language-lists.py                   # from the installed package to data/puzzles/languages
    scripts/make-language-lists.py --source DIR --output DIR [LANGUAGE...]
"""

import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

SOURCE = pathlib.Path('/usr/share/apps/kvtml')
OUTPUT = pathlib.Path(__file__).resolve().parent.parent / 'data' / 'puzzles' / 'languages'

# The languages shipped, by code, with their names in English (as the game's own texts are).
LANGUAGES = {
    'ca': 'Catalan',
    'da': 'Danish',
    'de': 'German',
    'es': 'Spanish',
    'fi': 'Finnish',
    'fr': 'French',
    'it': 'Italian',
    'nl': 'Dutch',
    'pt': 'Portuguese',
    'sv': 'Swedish',
}

# Categories for the files whose title is their file name, in the file's language.
UNTITLED = {
    'animals': {'fi': 'Eläimet', 'it': 'Animali', 'pt': 'Animais', 'sv': 'Djur'},
    'easy': {'fi': 'Helppo', 'it': 'Facile', 'pt': 'Fácil', 'sv': 'Lätt'},
    'medium': {'fi': 'Keskitaso', 'it': 'Medio', 'pt': 'Médio', 'sv': 'Medel'},
    'hard': {'fi': 'Vaikea', 'it': 'Difficile', 'pt': 'Difícil', 'sv': 'Svår'},
}

SHORTEST_WORD = 5
LONGEST_WORD = 10
LONGEST_CATEGORY = 23  # as many as the round's line holds after "The Category is: "
LARGEST_FILE = 4 * 1024 * 1024  # a vocabulary file is a few kilobytes


def cell(character):
    """The code page 437 byte of a character, or None when the game cannot show it."""
    try:
        return character.encode('cp437')[0]
    except UnicodeEncodeError:
        return None


def typed_at_the_letter_prompt(byte):
    # Not the symbols of the control bytes, not byte 127, not the no-break space of byte 255.
    return byte is not None and byte >= 0x20 and byte != 0x7F and byte != 0xFF


def usable_word(word):
    return (SHORTEST_WORD <= len(word) <= LONGEST_WORD and word.isalpha() and
            all(typed_at_the_letter_prompt(cell(character)) for character in word))


def usable_category(category):
    return (0 < len(category) <= LONGEST_CATEGORY and '\t' not in category and
            all(cell(character) is not None for character in category))


def category_of(path, root, language):
    title = ' '.join((root.findtext('information/title') or '').split())
    if title in ('', path.name, path.stem):
        title = UNTITLED.get(path.stem, {}).get(language, '')
    return title


def words_of(path, language):
    """The file's category and its words, as written; a file that cannot be read gives none."""
    if path.stat().st_size > LARGEST_FILE:
        print(f'{path}: larger than {LARGEST_FILE} bytes, left out', file=sys.stderr)
        return '', []
    data = path.read_bytes()
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError:
        # A few files say UTF-8 and are Latin-1.
        text = data.decode('latin-1')
    try:
        root = ElementTree.fromstring(re.sub(r'^<\?xml[^>]*\?>', '', text))
    except ElementTree.ParseError as error:
        print(f'{path}: {error}, left out', file=sys.stderr)
        return '', []
    words = [(entry.findtext('text') or '').strip()
             for entry in root.iterfind('entries/entry/translation[@id="0"]')]
    return category_of(path, root, language), words


def make_list(folder, language):
    """The lines of a language's list: (word, category), each word once, in the order of the
    files' names and of their entries."""
    puzzles = []
    seen = set()
    for path in sorted(folder.glob('*.kvtml')):
        category, words = words_of(path, language)
        if not usable_category(category):
            continue
        for word in words:
            word = word.lower()
            if usable_word(word) and word not in seen:
                seen.add(word)
                puzzles.append((word, category))
    return puzzles


def list_text(language, puzzles):
    lines = [
        f'# Grel Vin: a puzzle list in {LANGUAGES.get(language, language)}, made by '
        'scripts/make-language-lists.py',
        "# from the vocabulary files of Debian's kdeedu-kvtml-data (KDE, GPL-2+; see README).",
        f'# Play it with: grelvin --puzzles {language}',
        '',
    ]
    width = max(len(word) for word, _ in puzzles) + 2
    lines += [word.ljust(width) + category for word, category in puzzles]
    return '\n'.join(lines) + '\n'


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--source', type=pathlib.Path, default=SOURCE,
                        help='the folder of the language folders (default: %(default)s)')
    parser.add_argument('--output', type=pathlib.Path, default=OUTPUT,
                        help='where the lists go (default: %(default)s)')
    parser.add_argument('languages', nargs='*', default=sorted(LANGUAGES),
                        help='language codes (default: all ten)')
    arguments = parser.parse_args()

    status = 0
    arguments.output.mkdir(parents=True, exist_ok=True)
    for language in arguments.languages:
        puzzles = make_list(arguments.source / language, language)
        if not puzzles:
            print(f'{language}: no puzzle in {arguments.source / language}', file=sys.stderr)
            status = 1
            continue
        (arguments.output / f'{language}.txt').write_text(list_text(language, puzzles),
                                                          encoding='utf-8')
        print(f'{language}: {len(puzzles)} puzzles')
    return status


if __name__ == '__main__':
    sys.exit(main())
