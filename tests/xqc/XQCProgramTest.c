/* An application of the XQC interface, written in C99 against the public
 * header alone: each check prints what failed, and the exit status counts them. */
#include <vantor/xqc/xqc.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Drives the XQC interface through its function pointers and counts the checks that fail without
   stopping at them. The lifetime group makes its own implementations; main then passes one shared
   implementation through the other groups. The usual path is to prepare an expression, execute it,
   step the sequence with next before reading a value, and free each object. The error recorder and
   the input stream put the interface's struct first, so that a callback can cast its pointer back
   to the whole. */
static int failures = 0;

/* The condition is evaluated once, so it may hold calls that move a sequence on. The do-while
   makes the macro a single statement, also after an if. */
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* What the handler saw last. */
typedef struct {
  /* Must stay the first member: record is given a pointer to this field and casts it to the
     Recorder around it. */
  XQC_ErrorHandler handler;
  int calls;
  XQC_Error error;
  char uri[128];
  char name[64];
  int haveUri;
} Recorder;

static void record(XQC_ErrorHandler *handler, XQC_Error error, const char *uri, const char *name,
                   const char *description, XQC_Sequence *object) {
  Recorder *r = (Recorder *)handler;
  (void)description;
  (void)object;
  ++r->calls;
  r->error = error;
  r->haveUri = uri != NULL;
  /* The text is copied so that the checks can read it after the callback has returned. A longer
     URI is cut to 127 characters and a terminator. */
  snprintf(r->uri, sizeof r->uri, "%s", uri != NULL ? uri : "");
  snprintf(r->name, sizeof r->name, "%s", name != NULL ? name : "");
}

static void recorderInit(Recorder *r) {
  memset(r, 0, sizeof *r);
  r->handler.error = record;
}

/* The string value of the first item of `query` run with `dynamic` (may be NULL), or "" and a failure. */
static const char *firstValue(XQC_Implementation *impl, const char *query, XQC_DynamicContext *dynamic,
                              char *buffer, size_t size) {
  XQC_Expression *e = NULL;
  XQC_Sequence *s = NULL;
  const char *value = NULL;
  /* Any later failure leaves this empty string, which then fails the caller's comparison. Only a
     failed prepare adds to the count here. */
  buffer[0] = 0;
  if (impl->prepare(impl, query, NULL, &e) != XQC_NO_ERROR) {
    ++failures;
    fprintf(stderr, "cannot prepare %s\n", query);
    return buffer;
  }
  if (e->execute(e, dynamic, &s) == XQC_NO_ERROR) {
    /* The value is copied out because the sequence is freed before the caller looks at it. */
    if (s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR) snprintf(buffer, size, "%s", value);
    s->free(s);
  }
  e->free(e);
  return buffer;
}

/* Versions 0 and 1 give an implementation, 2 and -1 give null. Freeing one implementation must
   leave the other usable, and a sequence must outlive the expression and the implementation it
   came from. */
static void versionsAndLifetimes(void) {
  XQC_Implementation *first = createVantorXQCImplementation(0);
  XQC_Implementation *second = createVantorXQCImplementation(1);
  char buffer[64];
  CHECK(first != NULL);
  CHECK(second != NULL);
  CHECK(createVantorXQCImplementation(2) == NULL);
  CHECK(createVantorXQCImplementation(-1) == NULL);
  first->free(first);
  CHECK(strcmp(firstValue(second, "1 + 1", NULL, buffer, sizeof buffer), "2") == 0);

  /* Freed in the wrong order: the implementation, then the expression, then its sequence. */
  {
    XQC_Expression *e = NULL;
    XQC_Sequence *s = NULL;
    const char *value = NULL;
    CHECK(second->prepare(second, "<a>{1 to 3}</a>", NULL, &e) == XQC_NO_ERROR);
    CHECK(e->execute(e, NULL, &s) == XQC_NO_ERROR);
    /* The sequence has not been stepped yet, so the element and its text 1 2 3 must be reachable
       without the two objects freed here. */
    second->free(second);
    e->free(e);
    CHECK(s->next(s) == XQC_NO_ERROR);
    CHECK(s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "1 2 3") == 0);
    s->free(s);
  }
}

/* One recorder serves all the blocks and its counter is not reset, so the expected counts 1 to 4
   depend on their order. */
static void errors(XQC_Implementation *impl) {
  Recorder r;
  XQC_StaticContext *sc = NULL;
  XQC_Expression *e = NULL;
  XQC_Sequence *s = NULL;
  recorderInit(&r);
  CHECK(impl->create_context(impl, &sc) == XQC_NO_ERROR);
  CHECK(sc->set_error_handler(sc, &r.handler) == XQC_NO_ERROR);

  CHECK(impl->prepare(impl, "$undeclared", sc, &e) == XQC_STATIC_ERROR);
  CHECK(r.calls == 1 && r.error == XQC_STATIC_ERROR);
  CHECK(strcmp(r.uri, "http://www.w3.org/2005/xqt-errors") == 0 && strcmp(r.name, "XPST0008") == 0);
  CHECK(impl->prepare(impl, "1 +", sc, &e) == XQC_STATIC_ERROR);
  CHECK(r.calls == 2 && strcmp(r.name, "XPST0003") == 0);
  CHECK(impl->prepare(impl, "1 + 1", NULL, &e) == XQC_NO_ERROR);
  e->free(e);

  /* A dynamic error shows at next, reported to the dynamic context's handler. */
  {
    XQC_DynamicContext *dc = NULL;
    CHECK(impl->prepare(impl, "(1, error())", sc, &e) == XQC_NO_ERROR);
    CHECK(e->create_context(e, &dc) == XQC_NO_ERROR);
    CHECK(dc->set_error_handler(dc, &r.handler) == XQC_NO_ERROR);
    /* Evaluation is lazy: execute succeeds, the first next yields 1 and only the second reaches
       error(). */
    CHECK(e->execute(e, dc, &s) == XQC_NO_ERROR);
    CHECK(s->next(s) == XQC_NO_ERROR);
    CHECK(s->next(s) == XQC_DYNAMIC_ERROR);
    CHECK(r.calls == 3 && strcmp(r.name, "FOER0000") == 0);
    s->free(s);
    dc->free(dc);
    e->free(e);
  }
  /* A reason without a code: no namespace, no name. */
  {
    XQC_DynamicContext *dc = NULL;
    CHECK(impl->prepare(impl, "error(xs:QName('local-code'))", NULL, &e) == XQC_NO_ERROR);
    CHECK(e->create_context(e, &dc) == XQC_NO_ERROR);
    CHECK(dc->set_error_handler(dc, &r.handler) == XQC_NO_ERROR);
    {
      /* The error may come from execute or from the first next, and either is accepted. There is a
         sequence to free only when execute succeeds. */
      XQC_Error got = e->execute(e, dc, &s);
      if (got == XQC_NO_ERROR) {
        got = s->next(s);
        s->free(s);
      }
      CHECK(got == XQC_DYNAMIC_ERROR);
    }
    CHECK(r.calls == 4);
    CHECK(!r.haveUri && r.name[0] == 0);
    dc->free(dc);
    e->free(e);
  }
  /* Null where null means nothing. */
  CHECK(impl->prepare(impl, NULL, sc, &e) == XQC_INVALID_ARGUMENT);
  CHECK(impl->prepare(impl, "1", sc, NULL) == XQC_INVALID_ARGUMENT);
  CHECK(impl->parse_document(impl, "<a><b></a>", &s) == XQC_PARSE_ERROR);
  /* Bad arguments and the failed document parse return a status only; the handler is not called
     for them. */
  CHECK(r.calls == 4);
  sc->free(sc);
}

/* Reads the defaults, then sets values and looks at what a child context takes over: the
   namespaces and the empty order as they are at that moment, but not the error handler. */
static void staticContexts(XQC_Implementation *impl) {
  XQC_StaticContext *sc = NULL;
  XQC_StaticContext *child = NULL;
  const char *text = NULL;
  XQC_OrderEmptyMode empty;
  XQC_BoundarySpaceMode space;
  XQC_ErrorHandler *handler = NULL;
  Recorder r;
  recorderInit(&r);
  CHECK(impl->create_context(impl, &sc) == XQC_NO_ERROR);
  CHECK(sc->get_default_function_ns(sc, &text) == XQC_NO_ERROR &&
        strcmp(text, "http://www.w3.org/2005/xpath-functions") == 0);
  CHECK(sc->get_default_order_empty_sequences(sc, &empty) == XQC_NO_ERROR && empty == XQC_EMPTY_LEAST);
  CHECK(sc->get_boundary_space_policy(sc, &space) == XQC_NO_ERROR && space == XQC_STRIP_SPACE);
  CHECK(sc->get_ns_by_prefix(sc, "p", &text) == XQC_NO_ERROR && text == NULL);
  CHECK(sc->declare_ns(sc, "p", "urn:one") == XQC_NO_ERROR);
  CHECK(sc->declare_ns(sc, "p", "urn:two") == XQC_NO_ERROR);
  CHECK(sc->get_ns_by_prefix(sc, "p", &text) == XQC_NO_ERROR && strcmp(text, "urn:two") == 0);
  CHECK(sc->set_default_order_empty_sequences(sc, XQC_EMPTY_GREATEST) == XQC_NO_ERROR);
  CHECK(sc->set_error_handler(sc, &r.handler) == XQC_NO_ERROR);
  CHECK(sc->create_child_context(sc, &child) == XQC_NO_ERROR);
  CHECK(child->get_ns_by_prefix(child, "p", &text) == XQC_NO_ERROR && strcmp(text, "urn:two") == 0);
  CHECK(child->get_default_order_empty_sequences(child, &empty) == XQC_NO_ERROR && empty == XQC_EMPTY_GREATEST);
  CHECK(child->get_error_handler(child, &handler) == XQC_NO_ERROR && handler == NULL);
  /* A later change in the parent does not reach the child, which keeps urn:two: it holds a copy,
     not a link. */
  CHECK(sc->declare_ns(sc, "p", "urn:three") == XQC_NO_ERROR);
  CHECK(child->get_ns_by_prefix(child, "p", &text) == XQC_NO_ERROR && strcmp(text, "urn:two") == 0);

  /* The declarations reach the query. */
  {
    XQC_Expression *e = NULL;
    XQC_Sequence *s = NULL;
    const char *value = NULL;
    CHECK(impl->prepare(impl, "namespace-uri(<p:a/>)", child, &e) == XQC_NO_ERROR);
    /* The prepared expression must carry the binding of p itself, as the context is freed before
       it runs. */
    child->free(child);
    CHECK(e->execute(e, NULL, &s) == XQC_NO_ERROR);
    CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "urn:two") == 0);
    s->free(s);
    e->free(e);
  }
  sc->free(sc);
}

/* The values sit in a local array that is gone on return, so the sequence must hold its own copy
   of them. */
static XQC_Sequence *integers(XQC_Implementation *impl, int a, int b) {
  int values[2];
  XQC_Sequence *s = NULL;
  values[0] = a;
  values[1] = b;
  CHECK(impl->create_integer_sequence(impl, values, 2, &s) == XQC_NO_ERROR);
  return s;
}

static void variables(XQC_Implementation *impl) {
  XQC_Expression *e = NULL;
  XQC_DynamicContext *dc = NULL;
  XQC_Sequence *s = NULL;
  XQC_Sequence *advanced = NULL;
  char buffer[64];
  const char *query = "declare variable $x external; string-join(for $i in $x return string($i), ',')";
  CHECK(impl->prepare(impl, query, NULL, &e) == XQC_NO_ERROR);
  CHECK(e->create_context(e, &dc) == XQC_NO_ERROR);

  CHECK(dc->set_variable(dc, "", "x", integers(impl, 1, 2)) == XQC_NO_ERROR);
  /* The second binding replaces the first, hence 3,4 and not 1,2. The test does not free the
     sequences it binds, while it does free the one it gets from get_variable. */
  CHECK(dc->set_variable(dc, "", "x", integers(impl, 3, 4)) == XQC_NO_ERROR);
  CHECK(e->execute(e, dc, &s) == XQC_NO_ERROR);
  CHECK(s->next(s) == XQC_NO_ERROR);
  {
    const char *value = NULL;
    CHECK(s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "3,4") == 0);
  }
  s->free(s);

  /* Advanced once, the first item is gone; bound again as itself, the items stay. */
  advanced = integers(impl, 5, 6);
  CHECK(advanced->next(advanced) == XQC_NO_ERROR);
  CHECK(dc->set_variable(dc, "", "x", advanced) == XQC_NO_ERROR);
  /* Binding the same object again must neither free it nor use up its items: after the step past 5
     only 6 is left, and it must still be there. */
  CHECK(dc->set_variable(dc, "", "x", advanced) == XQC_NO_ERROR);
  {
    XQC_Sequence *got = NULL;
    const char *value = NULL;
    CHECK(dc->get_variable(dc, "", "x", &got) == XQC_NO_ERROR && got != NULL);
    CHECK(got->next(got) == XQC_NO_ERROR && got->string_value(got, &value) == XQC_NO_ERROR && strcmp(value, "6") == 0);
    CHECK(got->next(got) == XQC_END_OF_SEQUENCE);
    got->free(got);
  }

  /* Unbound, the variable is missing (XPDY0002 at execution). */
  CHECK(dc->set_variable(dc, "", "x", NULL) == XQC_NO_ERROR);
  {
    /* A bogus non-null start value shows that get_variable really writes null. */
    XQC_Sequence *got = (XQC_Sequence *)1;
    CHECK(dc->get_variable(dc, "", "x", &got) == XQC_NO_ERROR && got == NULL);
  }
  CHECK(dc->set_variable(dc, "", "x", integers(impl, 7, 8)) == XQC_NO_ERROR);
  /* The dynamic context came from another expression and carries a variable this query does not
     declare; the query still runs. */
  CHECK(strcmp(firstValue(impl, "1", dc, buffer, sizeof buffer), "1") == 0);

  /* Timezones within fourteen hours. */
  {
    int minutes = 0;
    CHECK(dc->set_implicit_timezone(dc, -840) == XQC_NO_ERROR);
    CHECK(dc->set_implicit_timezone(dc, 840) == XQC_NO_ERROR);
    /* Fourteen hours are 840 minutes, so 841 is refused, and the checks below still find the 840
       set before it. */
    CHECK(dc->set_implicit_timezone(dc, 841) == XQC_INTERNAL_ERROR);
    CHECK(dc->get_implicit_timezone(dc, &minutes) == XQC_NO_ERROR && minutes == 840);
    CHECK(strcmp(firstValue(impl, "string(implicit-timezone())", dc, buffer, sizeof buffer), "PT14H") == 0);
  }
  dc->free(dc);
  e->free(e);
}

static void contextItems(XQC_Implementation *impl) {
  XQC_Sequence *doc = NULL;
  XQC_Expression *e = NULL;
  XQC_DynamicContext *dc = NULL;
  XQC_Sequence *s = NULL;
  const char *value = NULL;
  CHECK(impl->parse_document(impl, "<a><b>one</b><b>two</b></a>", &doc) == XQC_NO_ERROR);
  CHECK(impl->prepare(impl, "//b", NULL, &e) == XQC_NO_ERROR);
  CHECK(e->create_context(e, &dc) == XQC_NO_ERROR);
  /* A parsed document starts before its first item, so there is nothing to take until next has
     been called. */
  CHECK(dc->set_context_item(dc, doc) == XQC_NO_CURRENT_ITEM);
  CHECK(doc->next(doc) == XQC_NO_ERROR);
  CHECK(dc->set_context_item(dc, doc) == XQC_NO_ERROR);
  /* The dynamic context must hold the item itself, since the sequence goes before the query runs.
     The context then goes too, before the results are read. */
  doc->free(doc);
  CHECK(e->execute(e, dc, &s) == XQC_NO_ERROR);
  dc->free(dc);
  CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "one") == 0);
  {
    const char *uri = NULL;
    const char *name = NULL;
    XQC_ItemType type;
    CHECK(s->node_name(s, &uri, &name) == XQC_NO_ERROR && strcmp(uri, "") == 0 && strcmp(name, "b") == 0);
    CHECK(s->item_type(s, &type) == XQC_NO_ERROR && type == XQC_ELEMENT_TYPE);
  }
  CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "two") == 0);
  CHECK(s->next(s) == XQC_END_OF_SEQUENCE);
  s->free(s);
  e->free(e);
}

static void accessors(XQC_Implementation *impl) {
  XQC_Expression *e = NULL;
  XQC_Sequence *s = NULL;
  XQC_ItemType type;
  int n = 0;
  double d = 0;
  const char *uri = NULL;
  const char *name = NULL;
  CHECK(impl->prepare(impl, "(1, <a b='x'/>/@b, '12', 2.9, xs:double('NaN'), 1e10, -2.9)", NULL, &e) ==
        XQC_NO_ERROR);
  CHECK(e->execute(e, NULL, &s) == XQC_NO_ERROR);
  CHECK(s->item_type(s, &type) == XQC_NO_CURRENT_ITEM);
  /* xs:integer is derived from xs:decimal: the item type is reported as decimal, while the type
     name keeps integer. */
  CHECK(s->next(s) == XQC_NO_ERROR && s->item_type(s, &type) == XQC_NO_ERROR && type == XQC_DECIMAL_TYPE);
  CHECK(s->type_name(s, &uri, &name) == XQC_NO_ERROR && strcmp(name, "integer") == 0);
  CHECK(s->node_name(s, &uri, &name) == XQC_NOT_NODE);
  CHECK(s->next(s) == XQC_NO_ERROR && s->item_type(s, &type) == XQC_NO_ERROR && type == XQC_ATTRIBUTE_TYPE);
  /* A string of digits converts, and fractions are cut towards zero: 2.9 gives 2, and -2.9 further
     down gives -2. */
  CHECK(s->next(s) == XQC_NO_ERROR && s->integer_value(s, &n) == XQC_NO_ERROR && n == 12);
  CHECK(s->next(s) == XQC_NO_ERROR && s->integer_value(s, &n) == XQC_NO_ERROR && n == 2);
  CHECK(s->double_value(s, &d) == XQC_NO_ERROR && d == 2.9);
  /* A marker value: a refused conversion must leave n as it was. NaN has no integer, and 1e10 is
     over 2147483647, the largest 32-bit int. */
  n = 99;
  CHECK(s->next(s) == XQC_NO_ERROR && s->integer_value(s, &n) == XQC_TYPE_ERROR && n == 99);
  CHECK(s->next(s) == XQC_NO_ERROR && s->integer_value(s, &n) == XQC_TYPE_ERROR && n == 99);
  CHECK(s->next(s) == XQC_NO_ERROR && s->integer_value(s, &n) == XQC_NO_ERROR && n == -2);
  CHECK(s->next(s) == XQC_END_OF_SEQUENCE);
  CHECK(s->integer_value(s, &n) == XQC_NO_CURRENT_ITEM);
  s->free(s);
  e->free(e);
}

static void madeSequences(XQC_Implementation *impl) {
  XQC_Sequence *s = NULL;
  const char *value = NULL;
  XQC_ItemType type;
  /* Left unset on purpose of the call below: with a count of 0 no element is to be read, and
     standard C has no arrays of length zero. */
  const char *none[1];
  /* An element cannot be made from a string, and a decimal needs text that parses as one. The
     accepted 1.50 comes back in canonical form as 1.5. */
  CHECK(impl->create_singleton_sequence(impl, XQC_ELEMENT_TYPE, "x", &s) == XQC_INVALID_ARGUMENT);
  CHECK(impl->create_singleton_sequence(impl, XQC_DECIMAL_TYPE, "abc", &s) == XQC_INVALID_ARGUMENT);
  CHECK(impl->create_singleton_sequence(impl, XQC_DECIMAL_TYPE, "1.50", &s) == XQC_NO_ERROR);
  CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "1.5") == 0);
  CHECK(s->item_type(s, &type) == XQC_NO_ERROR && type == XQC_DECIMAL_TYPE);
  s->free(s);
  CHECK(impl->create_string_sequence(impl, none, 0, &s) == XQC_NO_ERROR);
  CHECK(s->next(s) == XQC_END_OF_SEQUENCE);
  s->free(s);
  CHECK(impl->create_empty_sequence(impl, &s) == XQC_NO_ERROR);
  CHECK(s->next(s) == XQC_END_OF_SEQUENCE);
  s->free(s);
  {
    double values[2] = {0.5, -1};
    CHECK(impl->create_double_sequence(impl, values, 2, &s) == XQC_NO_ERROR);
    CHECK(s->next(s) == XQC_NO_ERROR && s->item_type(s, &type) == XQC_NO_ERROR && type == XQC_DOUBLE_TYPE);
    CHECK(s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "0.5") == 0);
    s->free(s);
  }
}

/* A stream of a text given in pieces of `step` bytes, or one that fails. */
typedef struct {
  XQC_InputStream stream;
  const char *text;
  size_t at;
  size_t step;
  int fail;
  int frees;
} Pieces;

/* Gives out at most step bytes, or fewer when the buffer or the rest of the text is shorter. At
   the end strlen is 0, so it returns 0 for no more input; -1 reports a failure. */
static int readPieces(XQC_InputStream *stream, void *buffer, unsigned int length) {
  Pieces *p = (Pieces *)stream;
  size_t n = strlen(p->text + p->at);
  if (p->fail) return -1;
  if (n > p->step) n = p->step;
  if (n > length) n = length;
  memcpy(buffer, p->text + p->at, n);
  p->at += n;
  return (int)n;
}

static void freePieces(XQC_InputStream *stream) {
  /* Only counts: the struct is a local variable of inputs, so there is no memory to give back. */
  ++((Pieces *)stream)->frees;
}

static void piecesInit(Pieces *p, const char *text, size_t step, int fail) {
  /* Clearing also resets the position and the free count, so each case starts from 0. The text is
     not copied and must stay in place while it is read. */
  memset(p, 0, sizeof *p);
  p->stream.read = readPieces;
  p->stream.free = freePieces;
  p->text = text;
  p->step = step;
  p->fail = fail;
}

static void inputs(XQC_Implementation *impl) {
  XQC_Expression *e = NULL;
  XQC_Sequence *s = NULL;
  const char *value = NULL;
  Pieces p;
  /* The long query takes 6008 characters: 7 to open, 1 for the first number, 2 for each of the
     other 2999 and 2 to close. */
  char longQuery[20000];
  size_t i;

  /* From the middle of a file. */
  {
    FILE *file = tmpfile();
    CHECK(file != NULL);
    if (file != NULL) {
      fputs("garbage that is no query\n40 + 2", file);
      /* The first line is 24 characters and a newline, so offset 25 is the 4 of 40 + 2.
         prepare_file must read on from there without rewinding, and closing the file stays with
         the caller. */
      fseek(file, 25, SEEK_SET);
      CHECK(impl->prepare_file(impl, file, NULL, &e) == XQC_NO_ERROR);
      CHECK(e->execute(e, NULL, &s) == XQC_NO_ERROR);
      CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "42") == 0);
      s->free(s);
      e->free(e);
      fclose(file);
    }
  }
  /* An empty stream is an empty query: a syntax error, and the stream is freed once. */
  piecesInit(&p, "", 1, 0);
  CHECK(impl->prepare_stream(impl, &p.stream, NULL, &e) == XQC_STATIC_ERROR);
  CHECK(p.frees == 1);
  piecesInit(&p, "1", 1, 1);
  /* A failed read has another status here than for a document below, but the stream is freed in
     both cases. */
  CHECK(impl->prepare_stream(impl, &p.stream, NULL, &e) == XQC_UNRECOGNIZED_ENCODING);
  CHECK(p.frees == 1);
  piecesInit(&p, "<a/>", 1, 1);
  CHECK(impl->parse_document_stream(impl, &p.stream, &s) == XQC_PARSE_ERROR);
  CHECK(p.frees == 1);

  /* A long query in many small reads. */
  strcpy(longQuery, "count((");
  for (i = 0; i < 3000; ++i) strcat(longQuery, i == 0 ? "1" : ",1");
  strcat(longQuery, "))");
  /* Seven bytes at a time take at least 859 reads to deliver the query. */
  piecesInit(&p, longQuery, 7, 0);
  CHECK(impl->prepare_stream(impl, &p.stream, NULL, &e) == XQC_NO_ERROR);
  CHECK(p.frees == 1);
  CHECK(e->execute(e, NULL, &s) == XQC_NO_ERROR);
  CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "3000") == 0);
  s->free(s);
  e->free(e);

  /* Pieces of 3 bytes cut through the end tags, so the parser must join them across reads. */
  piecesInit(&p, "<r><x>1</x></r>", 3, 0);
  CHECK(impl->parse_document_stream(impl, &p.stream, &s) == XQC_NO_ERROR);
  CHECK(p.frees == 1);
  CHECK(s->next(s) == XQC_NO_ERROR && s->string_value(s, &value) == XQC_NO_ERROR && strcmp(value, "1") == 0);
  s->free(s);
}

int main(void) {
  XQC_Implementation *impl;
  versionsAndLifetimes();
  impl = createVantorXQCImplementation(1);
  if (impl == NULL) {
    fprintf(stderr, "no implementation\n");
    return 1;
  }
  errors(impl);
  staticContexts(impl);
  variables(impl);
  contextItems(impl);
  accessors(impl);
  madeSequences(impl);
  inputs(impl);
  impl->free(impl);
  /* The count goes to stderr; the exit status is 1 for any number of failures. */
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
