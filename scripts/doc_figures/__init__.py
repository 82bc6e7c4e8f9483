"""The parts of scripts/doc-figures: the marked blocks of a Markdown file, and the figures that fill them."""
