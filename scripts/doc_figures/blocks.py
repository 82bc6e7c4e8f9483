"""Blocks of a Markdown file that a program's output fills.

A block is the text between the two lines

    <!-- figures: NAME -->
    <!-- /figures -->

(invisible when the Markdown is shown). Wall-clock times ("0.17 s of wall
time") differ from run to run, so blocks are compared with them masked, and
a block that differs only there is left as it is.
"""
import difflib
import re

WALL_TIME = re.compile(r"\d+(?:\.\d+)? s of wall time")
END = "<!-- /figures -->\n"


class BlockError(Exception):
    """A block is missing, given twice or never closed."""


def opening(name):
    return f"<!-- figures: {name} -->\n"


def span(text, name):
    """The start and end offsets of the block's body in `text`."""
    start_line = opening(name)
    first = text.find(start_line)
    if first < 0 or (first > 0 and text[first - 1] != "\n"):
        raise BlockError(f"no line {start_line.strip()}")
    if text.find(start_line, first + 1) >= 0:
        raise BlockError(f"{start_line.strip()} is there twice")
    start = first + len(start_line)
    end = text.find(END, start)
    if end < 0 or text[end - 1] != "\n":
        raise BlockError(f"{start_line.strip()} has no {END.strip()} line after it")
    return start, end


def body(text, name):
    start, end = span(text, name)
    return text[start:end]


def replaced(text, name, new_body):
    start, end = span(text, name)
    return text[:start] + new_body + text[end:]


def masked(text):
    return WALL_TIME.sub("(masked) s of wall time", text)


def same(quoted, fresh):
    """Whether the quoted block says what the program says now, wall-clock times aside."""
    return masked(quoted) == masked(fresh)


def difference(path, name, quoted, fresh):
    """A unified diff from the quoted block to the fresh one, wall-clock times masked."""
    return "".join(difflib.unified_diff(masked(quoted).splitlines(keepends=True),
                                        masked(fresh).splitlines(keepends=True),
                                        fromfile=f"{path} ({name}, as quoted)",
                                        tofile=f"{path} ({name}, as the program prints it now)"))


def unexplained(names, text, block_name, heading="## Settings"):
    """The names the section under `heading` does not explain in its own words: a name counts when it stands
    in the prose as (`name`), outside the generated block, which only lists it."""
    start = text.find("\n" + heading + "\n")
    if start < 0:
        raise BlockError(f"no section {heading!r}")
    end = text.find("\n## ", start + 1)
    section = text[start:end if end >= 0 else len(text)]
    block_start = section.find(opening(block_name))
    if block_start >= 0:
        section = section[:block_start] + section[section.find(END, block_start):]
    return [name for name in names if f"(`{name}`)" not in section]
