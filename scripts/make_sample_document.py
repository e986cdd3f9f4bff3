#!/usr/bin/env python3
"""Writes the document of the README's picture: a short guide of several pages that looks like
a real one, with headings, paragraphs in Japanese and in English, a figure with its caption,
and page numbers. Its Japanese text uses a font PDFium takes from the system; "検索" and
"search" occur on every page, so that a search for them lists hits from each.

Usage: make_sample_document.py OUT.pdf
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "fixtures"))
from make_fixtures import A4, Content, Document, cjk_font, text_string  # noqa: E402

LEFT = 64
TOP = 780


def jp_font(doc):
    return cjk_font(doc, gothic=True)[0]


class Page:
    """Lays out one page from the top down."""

    def __init__(self, doc, number):
        self.doc = doc
        self.c = Content()
        self.y = TOP
        self.number = number

    def jp(self, text, size=10.5, x=LEFT, gap=1.7):
        self.c.text(x, self.y, text.encode("utf-16-be"), jp_font(self.doc), size)
        self.y -= size * gap

    def en(self, text, size=10.5, font="TiRo", x=LEFT, gap=1.45):
        self.c.text(x, self.y, text, font, size)
        self.y -= size * gap

    def jp_lines(self, lines):
        for line in lines:
            self.jp(line)

    def en_lines(self, lines, size=10.5, font="TiRo"):
        for line in lines:
            self.en(line, size, font)

    def heading(self, number, japanese, english):
        self.y -= 8
        self.c.text(LEFT, self.y, number, "HeBo", 15)
        self.c.text(LEFT + 26, self.y, japanese.encode("utf-16-be"), jp_font(self.doc), 15)
        self.y -= 18
        self.c.text(LEFT + 26, self.y, english, "Helv", 9.5)
        self.c.op("0.55 G 0.6 w %d %d m %d %d l S" % (LEFT, self.y - 6, 595 - LEFT, self.y - 6))
        self.y -= 26

    def space(self, points=8):
        self.y -= points

    def finish(self):
        self.c.op("0.55 G 0.5 w %d 56 m %d 56 l S" % (LEFT, 595 - LEFT))
        self.c.text(LEFT, 42, "Corvane reading guide", "Helv", 8)
        self.c.text(595 - LEFT - 12, 42, str(self.number), "Helv", 8)
        self.doc.add_page(*A4, self.c)


def bar_chart(page, x, top, bars):
    """A figure: bars of hits per chapter with an axis and labels."""
    height = 150
    base = top - height
    c = page.c
    c.fill_rect(x - 10, base - 30, 420, height + 48, (0.96, 0.97, 0.99))
    c.stroke_rect(x - 10, base - 30, 420, height + 48, gray=0.75, width=0.6)
    c.op("0.2 G 0.8 w %d %d m %d %d l %d %d l S" % (x + 20, top, x + 20, base, x + 395, base))
    for tick in range(0, 5):
        y = base + tick * height / 4.5
        c.op("0.85 G 0.4 w %d %.1f m %d %.1f l S" % (x + 21, y, x + 395, y))
        c.text(x + 4, y - 3, str(tick * 10), "Helv", 7)
    colours = [(0.20, 0.42, 0.69), (0.33, 0.63, 0.78), (0.94, 0.55, 0.24), (0.40, 0.66, 0.38),
               (0.62, 0.45, 0.70)]
    for i, (label, value) in enumerate(bars):
        bx = x + 40 + i * 72
        c.fill_rect(bx, base, 40, value * height / 45, colours[i % len(colours)])
        c.text(bx + 4, base + value * height / 45 + 4, str(value), "Helv", 8)
        c.text(bx - 2, base - 14, label, "Helv", 8)
    c.op("0 g 0 G")


def main(out):
    doc = Document()
    doc.info = {"Title": text_string("Corvane 読書ガイド"), "Author": text_string("Corvane")}

    p = Page(doc, 1)
    p.c.text(LEFT, p.y, "Corvane 読書ガイド".encode("utf-16-be"), jp_font(doc), 24)
    p.y -= 26
    p.en("A reading guide to a fast multiple-document PDF viewer", 12, "Helv", gap=2.4)
    p.heading("1", "はじめに", "Introduction")
    p.jp_lines(["Corvane は、いくつもの PDF 文書を並べて読むためのビューアーです。目次、",
                 "ページの一覧、注釈、そして検索結果をサイドパネルに表示します。長いマニュ",
                 "アルでも、文字列の検索はページを少しずつ読みながら進むので、画面が止まる",
                 "ことはありません。"])
    p.space()
    p.en_lines(["Corvane shows several PDF documents side by side. Its side pane holds the",
                 "outline, the pages as thumbnails, the marks, and the results of a search, so",
                 "that a reader can see every place a word occurs and go to the one that",
                 "matters. The search runs a few pages at a time and never stops the window."])
    p.heading("2", "文書を開く", "Opening documents")
    p.jp_lines(["開くボタン (Ctrl+O) でファイルを選ぶか、ファイルマネージャーからフレームへ",
                 "ドラッグします。複数のファイルは並べて表示され、それぞれのウィンドウが自分",
                 "の検索バーと検索結果を持ちます。"])
    p.space()
    p.en_lines(["Each document window keeps its own page, zoom and search; the frame",
                 "remembers where every file was left, and opens it there again."])
    p.finish()

    p = Page(doc, 2)
    p.heading("3", "文字列の検索", "Searching the text")
    p.jp_lines(["Ctrl+F で検索バーを開き、語を入力します。入力するたびに検索が始まり、",
                 "サイドパネルの「検索結果」に一致箇所が一行ずつ並びます。行にはページ番号",
                 "と前後の文章が表示され、一致した語は太字になります。行を選ぶとそのページ",
                 "へ移動し、F3 で次の一致箇所へ進みます。"])
    p.space()
    p.en_lines(["Type a word and every hit is listed with the text around it. Full-width and",
                 "half-width forms, hiragana and katakana, and capital and small letters match",
                 "each other unless the find bar's options say otherwise. A search of every",
                 "open document lists the hits of each under its name."])
    p.space(14)
    bar_chart(p, LEFT + 20, p.y - 6, [("Ch. 1", 12), ("Ch. 2", 27), ("Ch. 3", 41), ("Ch. 4", 18),
                                       ("Ch. 5", 33)])
    p.y -= 212
    p.jp("図 1  章ごとの検索の一致数 (Hits of a search per chapter)", 9, LEFT + 20)
    p.space(10)
    p.jp_lines(["図 1 は、ある手引書で一語を検索したときの章ごとの一致数です。検索結果の",
                 "一覧は文書の順に並ぶので、多く現れる章がすぐに分かります。"])
    p.finish()

    p = Page(doc, 3)
    p.heading("4", "読みやすさのために", "Reading comfortably")
    p.jp_lines(["夜間モード (Ctrl+Shift+N) はページを暗い背景に明るい文字で表示します。",
                 "拡大と縮小は Ctrl++ と Ctrl+- で、Ctrl+0 でページ全体に合わせます。",
                 "キャレットモード (F7) ではキーボードだけで文章を選択できます。"])
    p.space()
    p.en_lines(["Night reading shows light text on a dark page. Caret mode selects text",
                 "with the keyboard alone, and a screen reader follows the caret. After a",
                 "search, F3 and Shift+F3 move through the hits and the list follows them."])
    p.heading("5", "コマンドラインツール", "The command-line tool")
    p.jp_lines(["corvane-pdf は同じ文書モデルをコマンドラインから使う道具です。find コマ",
                 "ンドは複数のファイルを検索し、--context で一致箇所の前後の文章も出力します。"])
    p.space()
    p.en_lines(["corvane-pdf find guide.pdf notes.pdf --context 20 search",
                 "corvane-pdf text guide.pdf --page 2"], 9.5, "Cour")
    p.finish()

    p = Page(doc, 4)
    p.heading("6", "付録: キー操作", "Appendix: keys")
    rows = [("Ctrl+F", "検索バーを開く", "open the find bar and search"),
            ("F3 / Shift+F3", "次 / 前の一致箇所", "next / previous hit"),
            ("F9", "サイドパネル", "side pane with the search results"),
            ("F6", "パネルとページの間を移動", "between the pane and the page"),
            ("Ctrl+G", "ページへ移動", "go to a page")]
    for key, japanese, english in rows:
        p.c.text(LEFT, p.y, key, "Cour", 10)
        p.c.text(LEFT + 110, p.y, japanese.encode("utf-16-be"), jp_font(doc), 10)
        p.c.text(LEFT + 290, p.y, english, "TiRo", 10)
        p.y -= 20
    p.finish()

    doc.write(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
