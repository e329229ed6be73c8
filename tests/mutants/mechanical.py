#!/usr/bin/python3
"""The save's mechanical faults: every place of the save's window-free sources that the standard
mutation operators reach, found with clang's own parser, so that a fault is made of whole tokens
and whole expressions and never of text that merely looks like one.

    mechanical.py list [FILE...]            one fault a line: its id, then what it changes
    mechanical.py apply ID SOURCE-ROOT OUT  writes the file with that fault into OUT (a copy)
    mechanical.py schema LIST SOURCE-ROOT OUT
                                            writes every file with all the faults of LIST (as
                                            `list` prints them) in one build, each switched on
                                            by its line's number in TOLVIMAR_MUTANT

An id is FILE:LINE:COLUMN:OPERATOR:N, stable while the code around it stands still.
Run with Debian's python3 (its python3-clang-14 and libclang1-14).
"""
import json
import os
import sys

import clang.cindex as ci

ci.Config.set_library_file('/usr/lib/llvm-14/lib/libclang.so.1')
K = ci.CursorKind

# The save and the file functions it calls; the rest of the class library draws windows.
SOURCES = [
    'src/resolution/ProfileText.cpp',
    'src/resolution/SaveJudges.cpp',
    'src/resolution/SettingsPath.cpp',
    'src/resolution/SettingsWriter.cpp',
    'src/classlib/Files.cpp',
    'src/classlib/IniFiles.cpp',
    'src/classlib/Unicode.cpp',
]

# Each relational and equality operator turned into its neighbours.
RELATIONAL = {
    '<': ['<=', '>'], '<=': ['<', '>='], '>': ['>=', '<'], '>=': ['>', '<='],
    '==': ['!='], '!=': ['=='],
}
LOGICAL = {'&&': '||', '||': '&&'}


def kind(cursor):
    try:
        return cursor.kind
    except ValueError:  # a kind the binding does not know
        return None


def tokens(cursor):
    return list(cursor.get_tokens())


class File:
    def __init__(self, root, path):
        self.path = path
        self.full = os.path.join(root, path)
        with open(self.full, 'rb') as f:
            self.text = f.read()
        args = ['-x', 'c++', '-std=c++20', '-I' + os.path.join(root, 'src/resolution'),
                '-I' + os.path.join(root, 'src/classlib')]
        self.unit = ci.Index.create().parse(self.full, args=args)
        errors = [d for d in self.unit.diagnostics if d.severity >= ci.Diagnostic.Error]
        if errors:
            sys.exit('mechanical: %s does not parse: %s' % (path, errors[0]))
        self.faults = []

    def ours(self, cursor):
        f = cursor.location.file
        return f is not None and os.path.samefile(f.name, self.full)

    def source(self, start, end):
        return self.text[start:end].decode('utf-8')

    def add(self, at, operator, edits, what, site):
        # `site`: the whole expression or statement the fault changes, (start, end, 'expr' or
        # 'stmt', whether it is read as a truth value), where a build of every fault switches it.
        line, column = at.line, at.column
        n = sum(1 for x in self.faults if x['at'] == (line, column) and x['operator'] == operator)
        self.faults.append({
            'id': '%s:%d:%d:%s:%d' % (self.path, line, column, operator, n),
            'file': self.path, 'at': (line, column), 'operator': operator,
            'edits': edits, 'what': what, 'site': site,
        })

    def walk(self, cursor, function=None):
        for child in cursor.get_children():
            if not self.ours(child):
                continue
            k = kind(child)
            inner = child if k in (K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.LAMBDA_EXPR) else function
            if inner is not None:
                self.visit(child, k, inner)
            self.walk(child, inner)

    def visit(self, c, k, function):
        s, e = c.extent.start.offset, c.extent.end.offset
        if k == K.BINARY_OPERATOR:
            self.binary(c)
        elif k == K.UNARY_OPERATOR:
            toks = tokens(c)
            if toks and toks[0].spelling == '!':
                t = toks[0].extent
                self.add(c.location, 'drop-not', [(t.start.offset, t.end.offset, '')], 'a ! dropped', (s, e, 'expr', True))
        elif k == K.INTEGER_LITERAL and not self.constant_context(c):
            toks = tokens(c)
            if len(toks) == 1 and toks[0].spelling.isdigit():
                value = int(toks[0].spelling)
                for op, v in (('const-plus', value + 1), ('const-minus', value - 1)):
                    if v >= 0:
                        self.add(c.location, op, [(s, e, str(v))], '%d becomes %d' % (value, v), (s, e, 'expr', False))
        elif k in (K.IF_STMT, K.WHILE_STMT, K.DO_STMT, K.FOR_STMT, K.CONDITIONAL_OPERATOR):
            self.condition(c, k)
        elif k == K.RETURN_STMT and function is not None and function.result_type.kind == ci.TypeKind.BOOL:
            value = [x for x in c.get_children()]
            if value:
                vs, ve = value[0].extent.start.offset, value[0].extent.end.offset
                self.add(c.location, 'negate-return', [(vs, vs, '!('), (ve, ve, ')')], 'the returned boolean negated',
                         (vs, ve, 'expr', True))
        elif k == K.CALL_EXPR:
            self.call(c)
        if k == K.COMPOUND_STMT:
            for statement in c.get_children():
                self.removal(statement)

    def constant_context(self, c):
        # A literal that must stay a constant (an array's size, a template's argument, a case): a
        # fault there does not compile, or changes a type, not a rule.
        text = self.source(max(0, c.extent.start.offset - 12), c.extent.start.offset)
        return text.rstrip().endswith(('[', 'case', '<'))

    def binary(self, c):
        children = list(c.get_children())
        if len(children) != 2:
            return
        lhs_end = children[0].extent.end.offset
        rhs_start = children[1].extent.start.offset
        op = None
        for t in tokens(c):
            if lhs_end <= t.extent.start.offset and t.extent.end.offset <= rhs_start:
                op = t
                break
        if op is None:
            return
        a, b = op.extent.start.offset, op.extent.end.offset
        site = (c.extent.start.offset, c.extent.end.offset, 'expr', True)
        if op.spelling in RELATIONAL:
            for other in RELATIONAL[op.spelling]:
                self.add(op.extent.start, 'relational', [(a, b, other)], '%s becomes %s' % (op.spelling, other), site)
        elif op.spelling in LOGICAL:
            other = LOGICAL[op.spelling]
            self.add(op.extent.start, 'logical', [(a, b, other)], '%s becomes %s' % (op.spelling, other), site)

    def condition(self, c, k):
        children = list(c.get_children())
        cond = None
        if k == K.CONDITIONAL_OPERATOR or k == K.IF_STMT or k == K.WHILE_STMT:
            # the condition is the first child that is an expression (after an init statement of if)
            exprs = [x for x in children if kind(x) is not None and kind(x).is_expression()]
            cond = exprs[0] if exprs else None
            if k == K.IF_STMT and children and kind(children[0]) == K.DECL_STMT and len(exprs) == 0:
                cond = None
        elif k == K.DO_STMT:
            cond = children[-1] if children and kind(children[-1]).is_expression() else None
        elif k == K.FOR_STMT:
            toks = tokens(c)
            semis = [t for t in toks if t.spelling == ';']
            if len(semis) >= 2:
                for x in children:
                    if x.extent.start.offset > semis[0].extent.start.offset and x.extent.end.offset <= semis[1].extent.start.offset:
                        cond = x
        if cond is None or kind(cond) in (K.DECL_STMT, K.VAR_DECL):
            return
        s, e = cond.extent.start.offset, cond.extent.end.offset
        site = (s, e, 'expr', True)
        self.add(cond.location, 'force-true', [(s, e, 'true')], 'the condition forced true', site)
        self.add(cond.location, 'force-false', [(s, e, 'false')], 'the condition forced false', site)
        self.add(cond.location, 'add-not', [(s, s, '!('), (e, e, ')')], 'a ! added to the condition', site)

    def call(self, c):
        # A call whose boolean answer the code uses: the answer ignored, taken as success and as
        # failure in turn.
        if c.type.kind != ci.TypeKind.BOOL:
            return
        s, e = c.extent.start.offset, c.extent.end.offset
        text = self.source(s, e)
        if not text or '(' not in text:
            return
        for v in ('true', 'false'):
            self.add(c.location, 'ignore-result', [(s, s, '((void)('), (e, e, '), %s)' % v)],
                     "the call's answer ignored, taken as %s" % v, (s, e, 'expr', True))

    def removal(self, statement):
        k = kind(statement)
        if k is None or k in (K.DECL_STMT, K.RETURN_STMT, K.NULL_STMT, K.COMPOUND_STMT, K.LABEL_STMT,
                              K.CASE_STMT, K.DEFAULT_STMT):
            return
        s, e = statement.extent.start.offset, statement.extent.end.offset
        # The extent of a statement that ends in a simple one stops before its semicolon (one that
        # follows a block is a statement of nothing, and goes with it).
        rest = self.text[e:]
        stripped = rest.lstrip()
        if stripped.startswith(b';'):
            e = e + (len(rest) - len(stripped)) + 1
        self.add(statement.location, 'remove-statement', [(s, e, ';')], 'the statement removed', (s, e, 'stmt', False))


def faults(root, paths):
    found = []
    for path in paths:
        f = File(root, path)
        f.walk(f.unit.cursor)
        # One fault a change: two operators may give the same edit (a condition's ! and the ! it drops)
        seen = set()
        for x in f.faults:
            key = (x['file'], tuple(tuple(e) for e in x['edits']))
            if key not in seen:
                seen.add(key)
                found.append(x)
    return found


def applied(root, fault):
    with open(os.path.join(root, fault['file']), 'rb') as f:
        text = f.read()
    for start, end, new in sorted(fault['edits'], key=lambda e: (e[0], e[1]), reverse=True):
        text = text[:start] + new.encode('utf-8') + text[end:]
    return text


# Every fault of a file in one build, each switched on by its number in TOLVIMAR_MUTANT: a site
# becomes a choice among the faults made of it and the code as it stands, which alone holds the
# sites inside it switchable in turn (only one fault is on at a time, so inside a fault's own code
# the rest stand as written).
PRELUDE = b"""#include <cstdlib>
namespace {
int tolvimar_mutant()
{
    static const int chosen = [] {
        const char* number = std::getenv("TOLVIMAR_MUTANT");
        return number ? std::atoi(number) : -1;
    }();
    return chosen;
}
} // namespace
"""


class Schema:
    def __init__(self, text, faults, dropped):
        self.text = text
        sites = {}
        for number, fault in faults:
            s, e, kind, boolish = fault['site']
            if (s, e) in dropped:
                continue
            site = sites.setdefault((s, e, kind), {'s': s, 'e': e, 'kind': kind, 'bool': False, 'faults': []})
            site['bool'] = site['bool'] or boolish
            site['faults'].append((number, fault['edits']))
        self.sites = sorted(sites.values(), key=lambda x: (x['s'], -x['e']))

    def inside(self, a, b, outer):
        # The sites within [a, b) that no other such site holds.
        found = [x for x in self.sites if x is not outer and a <= x['s'] and x['e'] <= b and (x['s'], x['e']) != (a, b)]
        return [x for x in found if not any(y is not x and y['s'] <= x['s'] and x['e'] <= y['e'] and
                                                (y['s'], y['e']) != (x['s'], x['e']) for y in found)]

    def plain(self, a, b, edits):
        out, pos = b'', a
        for s, e, new in sorted(edits, key=lambda x: (x[0], x[1])):
            out += self.text[pos:s] + new.encode('utf-8')
            pos = e
        return out + self.text[pos:b]

    def switched(self, a, b, outer=None):
        out, pos = b'', a
        for site in self.inside(a, b, outer):
            out += self.text[pos:site['s']] + self.choice(site)
            pos = site['e']
        return out + self.text[pos:b]

    def choice(self, site):
        s, e = site['s'], site['e']
        base = self.switched(s, e, site)
        if site['kind'] == 'stmt':
            for number, _ in site['faults']:
                base = b'if (tolvimar_mutant() != %d) { %s }' % (number, base)
            return base
        wrap = (lambda x: b'static_cast<bool>(' + x + b')') if site['bool'] else (lambda x: b'(' + x + b')')
        out = b'('
        for number, edits in site['faults']:
            out += b'tolvimar_mutant() == %d ? %s : ' % (number, wrap(self.plain(s, e, edits)))
        return out + wrap(base) + b')'

    def source(self):
        return PRELUDE + self.switched(0, len(self.text))


def schemata(root, out, numbered, dropped):
    # Writes each file with its faults switchable into `out`; `numbered`: (number, fault) pairs.
    by_file = {}
    for number, fault in numbered:
        by_file.setdefault(fault['file'], []).append((number, fault))
    for path, faults in by_file.items():
        with open(os.path.join(root, path), 'rb') as f:
            text = f.read()
        with open(os.path.join(out, os.path.basename(path)), 'wb') as f:
            f.write(Schema(text, faults, dropped.get(path, set())).source())


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    if len(sys.argv) >= 2 and sys.argv[1] == 'list':
        for x in faults(root, sys.argv[2:] or SOURCES):
            print(json.dumps({'id': x['id'], 'file': x['file'], 'what': x['what'], 'edits': x['edits'], 'site': x['site']}))
    elif len(sys.argv) == 5 and sys.argv[1] == 'schema':
        # schema FAULTS-JSONL SOURCE-ROOT OUT: every fault listed, numbered by its line (from 0);
        # a line "drop FILE START END" in FAULTS-JSONL.drop leaves that site out (it does not build).
        _, _, listing, source_root, out = sys.argv
        numbered = [(i, json.loads(line)) for i, line in enumerate(open(listing))]
        dropped = {}
        if os.path.exists(listing + '.drop'):
            for line in open(listing + '.drop'):
                _, path, start, end = line.split()
                dropped.setdefault(path, set()).add((int(start), int(end)))
        schemata(source_root, out, numbered, dropped)
    elif len(sys.argv) == 5 and sys.argv[1] == 'apply':
        _, _, wanted, source_root, out = sys.argv
        path = wanted.split(':')[0]
        match = [x for x in faults(source_root, [path]) if x['id'] == wanted]
        if not match:
            sys.exit('mechanical: no fault %s' % wanted)
        with open(os.path.join(out, os.path.basename(path)), 'wb') as f:
            f.write(applied(source_root, match[0]))
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
