# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a desktop entry lands in a desktop's menu, as freedesktop.org's
desktop menu rules compute it from the desktop's .menu file: the rules of each
<Include> and <Exclude> in order (<Category>, <Filename>, <All>, <And>, <Or>,
<Not>), then the menus that take only what no other menu took
(<OnlyUnallocated>, the catch-all "Other"). Files that other packages merge
in (<MergeFile>, <MergeDir>, <DefaultMergeDirs>) are left out: they add
menus of their own, and what the entry's categories give must not depend on
what else the machine has installed."""

import xml.etree.ElementTree as ElementTree

# The Main Categories of the XDG menu standard's registry (its appendix A),
# which every conforming desktop must give a menu of its own.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics",
                   "Network", "Office", "Science", "Settings", "System", "Utility"}


def desktop_entry(path):
    """The keys of a desktop file's [Desktop Entry] group."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                group = line[1:-1]
            elif group == "Desktop Entry" and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def categories(entry):
    """The entry's Categories, a list separated (and ended) by ';'."""
    return [name for name in entry.get("Categories", "").split(";") if name]


def _matches(rule, desktop_id, entry_categories):
    tag = rule.tag
    if tag == "Category":
        return (rule.text or "").strip() in entry_categories
    if tag == "Filename":
        return (rule.text or "").strip() == desktop_id
    if tag == "All":
        return True
    children = [_matches(child, desktop_id, entry_categories) for child in rule]
    if tag == "And":
        return all(children)
    if tag == "Or":
        return any(children)
    if tag == "Not":
        return not any(children)
    raise ValueError(f"unknown menu rule <{tag}>")


def _menus(element, path):
    """Each <Menu> under element, depth first, with its path of names."""
    for menu in element.findall("Menu"):
        name = (menu.findtext("Name") or "").strip()
        deleted = [child.tag for child in menu if child.tag in ("Deleted", "NotDeleted")]
        if deleted and deleted[-1] == "Deleted":
            continue
        yield path + [name], menu
        yield from _menus(menu, path + [name])


def _takes(menu, desktop_id, entry_categories):
    """Whether the menu's <Include> and <Exclude>, in order, leave the entry in."""
    taken = False
    for child in menu:
        if child.tag in ("Include", "Exclude"):
            if any(_matches(rule, desktop_id, entry_categories) for rule in child):
                taken = child.tag == "Include"
    return taken


def _only_unallocated(menu):
    flags = [child.tag for child in menu if child.tag in ("OnlyUnallocated", "NotOnlyUnallocated")]
    return bool(flags) and flags[-1] == "OnlyUnallocated"


def places(menu_file, desktop_id, entry_categories):
    """The menus the entry lands in, each as (path of names, whether it is a
    catch-all that takes only what no other menu took)."""
    root = ElementTree.parse(menu_file).getroot()
    top = [(root.findtext("Name") or "").strip()]
    menus = [(top, root)] + list(_menus(root, top))
    found = [(path, False) for path, menu in menus
             if not _only_unallocated(menu) and _takes(menu, desktop_id, entry_categories)]
    if not found:
        found = [(path, True) for path, menu in menus
                 if _only_unallocated(menu) and _takes(menu, desktop_id, entry_categories)]
    return found
