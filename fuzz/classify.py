#!/usr/bin/env python3
"""Reads the report of one fuzz input run alone and says whose fault it is.

Usage: classify.py REPORT_FILE
Prints one line "VERDICT<TAB>KIND<TAB>SIGNATURE", then the frames that matter.
  ours    - the report points into our code (or our code used a PDFium handle after
            releasing it): a failure.
  pdfium  - the crash, hang or leak is wholly inside libpdfium.so, below the call our code
            made with valid handles.
  unknown - no stack to judge by (for example a resident-memory limit).
  none    - the run was clean (the input did not reproduce).

The stacks must be printed with the format
  "    #%n %p %f |%s|%m|"
(ASAN_OPTIONS / UBSAN_OPTIONS stack_trace_format), so that every frame names its module.
"""
import re
import sys

FRAME = re.compile(r"^\s+#(\d+) 0x[0-9a-f]+ (.*?) \|(.*?)\|(.*?)\|\s*$")
RUNTIME_FUNCS = re.compile(
    r"^(__asan|__interceptor|__sanitizer|__ubsan|__lsan|__tsan|__msan|___interceptor|"
    r"operator new|operator delete|malloc|calloc|realloc|free|posix_memalign|aligned_alloc|"
    r"\w+InterceptorCommon|"
    r"fuzzer::|__libc_start|_start$|main$)")
# PDFium entry points that release what a handle refers to.
RELEASING = re.compile(r"^(FPDF\w*_Close\w*|FPDF\w*Close\w*|FPDF\w*_Destroy\w*|"
                       r"FPDFDOC_ExitFormFillEnvironment|FORM_OnBeforeClosePage|"
                       r"FPDF_DestroyLibrary|FPDF\w*_Release\w*)$")


def category(func, source, module):
    base = module.rsplit("/", 1)[-1]
    if base.startswith("libpdfium"):
        return "pdfium"
    if "compiler-rt" in source or RUNTIME_FUNCS.match(func):
        return "runtime"
    # Qt is not instrumented either; a fault inside it is judged by the code that called it.
    if base.startswith(("libc.so", "libc-", "libm.so", "libstdc++", "libgcc", "ld-linux",
                        "libpthread", "libQt")):
        return "system"
    return "ours"


def stacks(lines):
    """Consecutive frame lines, each stack with the line that introduced it."""
    out = []
    current = None
    title = ""
    for line in lines:
        m = FRAME.match(line)
        if m:
            if current is None:
                current = {"title": title, "frames": []}
                out.append(current)
            func = m.group(2)
            if func.startswith("in "):
                func = func[3:]
            current["frames"].append((func, m.group(3), m.group(4),
                                      category(func, m.group(3), m.group(4))))
        else:
            current = None
            if line.strip():
                title = line.strip()
    return out


def top(frames):
    for f in frames:
        if f[3] in ("ours", "pdfium"):
            return f
    return None


def pdfium_entry(frames):
    """The PDFium function our code called on the way to frame 0."""
    entry = None
    for f in frames:
        if f[3] == "pdfium":
            entry = f
        elif f[3] == "ours":
            break
    return entry


def short(func):
    return re.sub(r"\(.*", "", func)


def classify(text):
    lines = text.splitlines()
    kind = ""
    for line in lines:
        m = re.search(r"ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer|UndefinedBehaviorSanitizer)"
                      r": ([\w-]+(?: \w+)*)", line)
        if m:
            kind = m.group(1) + ": " + m.group(2)
            break
        if "runtime error:" in line:
            kind = "UndefinedBehaviorSanitizer: " + line.split("runtime error:", 1)[1].strip()
            break
    all_stacks = stacks(lines)
    if not kind:
        return "none", "", "", []
    if not all_stacks:
        return "unknown", kind, kind, []
    primary = all_stacks[0]["frames"]
    shown = primary[:16]

    if kind.startswith("UndefinedBehaviorSanitizer"):
        # PDFium is not instrumented: such a report can only come from our code.
        t = top(primary)
        return "ours", kind, short(t[0]) if t else kind, shown

    if kind.startswith("LeakSanitizer"):
        verdict = "pdfium"
        sig = []
        for s in all_stacks:
            t = top(s["frames"])
            if t is None:
                continue
            sig.append(short(t[0]))
            if t[3] == "ours":
                verdict = "ours"
                shown = s["frames"][:16]
        return verdict, kind, "leak:" + ",".join(sorted(set(sig))[:3]), shown

    t = top(primary)
    if t is None:
        return "unknown", kind, kind, shown
    pdfium_frames = [short(f[0]) for f in primary if f[3] == "pdfium"][:3]
    what = re.sub(r" (on|at|of|in) .*", "", kind.split(":", 1)[1].strip())
    signature = what + ":" + ",".join(pdfium_frames or [short(t[0])])
    if t[3] == "ours":
        return "ours", kind, signature, shown

    # Inside PDFium. A use after free is still ours when our code released the object through
    # a handle and then called PDFium again with something that reached it.
    if re.search(r"use-after-free|double-free|bad-free", kind):
        freed = next((s["frames"] for s in all_stacks[1:] if s["title"].startswith("freed by")),
                     None)
        if freed:
            released_by = pdfium_entry(freed)
            used_in = pdfium_entry(primary)
            if (released_by and RELEASING.match(short(released_by[0])) and
                    (not used_in or short(used_in[0]) != short(released_by[0]))):
                return ("ours", kind + " (a handle used after " + short(released_by[0]) + ")",
                        signature, shown + [("-- freed by --", "", "", "")] + freed[:12])
    return "pdfium", kind, signature, shown


def main():
    with open(sys.argv[1], errors="replace") as f:
        text = f.read()
    verdict, kind, signature, frames = classify(text)
    print(f"{verdict}\t{kind}\t{signature}")
    for func, source, module, cat in frames:
        where = source if source and source != "<null>" else module
        print(f"    [{cat}] {func}  {where}")


if __name__ == "__main__":
    main()
