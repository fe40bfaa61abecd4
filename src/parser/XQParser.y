/* The query grammar. One automaton serves every entry mode; the first token
   (258 to 263) selects the start rule. The %token lines must agree with
   src/parser/XQTokens.def (the parser.tokens test checks them; regenerate them with
   scripts/gen_parser_tokens.py --emit). Actions are one or two lines calling the
   builder functions of XQBuild.hpp; every value lives in the query's arena. */

%code requires {
#include "parser/XQParserArgs.hpp"
#include "parser/XQParserTypes.hpp"
#include "parser/XQSyntaxError.hpp"
#include "parser/XQTokens.hpp"

/* Both are plain data; without these the C++-compiled driver never grows its stacks
   past their first 200 entries. */
#define XQPARSER_STYPE_IS_TRIVIAL 1
#define XQPARSER_LTYPE_IS_TRIVIAL 1
}

%code {
#include "lexer/Lexer.hpp"
#include "parser/XQBuild.hpp"
#include "parser/XQBuildFullText.hpp"
#include "parser/XQBuildProlog.hpp"
#include "parser/XQBuildTemplates.hpp"
#include "parser/XQBuildUpdate.hpp"

#include <vantor/functions/XQUserFunction.hpp>

#include <vantor/ast/OrderByTuple.hpp>
#include <vantor/ast/XQStep.hpp>

#include <vantor/memory/XPath2MemoryManager.hpp>

#include <vector>

#define YYINITDEPTH XQParserLimits::INITIAL_DEPTH
#define YYMAXDEPTH XQParserLimits::MAX_DEPTH
#define YYLLOC_DEFAULT(Current, Rhs, N) reduceLocation((Current), (Rhs), (N))
#define YYLOCATION_PRINT(File, Loc) printLocation((File), (Loc))
/* Grown stacks come from the query's memory manager: an error raised out of an action
   or a reporter skips the driver's own free, and must not leak them. */
#define YYMALLOC(size) static_cast<XQParserArgs*>(args)->lexer->getMemoryManager()->allocate(size)
#define YYFREE(block) static_cast<XQParserArgs*>(args)->lexer->getMemoryManager()->deallocate(block)

/* The arguments of the parse, for the actions. */
#define ARGS static_cast<XQParserArgs*>(args)

static int yylex(yystype* value, yyltype* location, void* args) {
  return ARGS->lexer->yylex(value, location);
}

/* Reached for "memory exhausted"; syntax errors go through yyreport_syntax_error. */
static void yyerror(yyltype*, void* args, const char* message) {
  raiseParserError(ARGS, message);
}
}

%define api.prefix {xqparser_}
%define api.pure full
%locations
%define parse.error custom
%define parse.trace
%define api.value.type {yystype}
%define api.location.type {yyltype}
%parse-param {void* args}
%lex-param {void* args}
/* The parser's own first place: line 1, column 0. */
%initial-action { @$ = yyltype{1, 0, 1, 0, 0, 0}; }

/* The exact number of shift/reduce conflicts of the rules; a new one fails the build.
   Three sit in one state: "*", "+" and "?" after an item type, which could also
   be an operator or an indicator of an enclosing function test's type. An indicator
   binds to the innermost type ("instance of xs:integer+", "function() as xs:int*"),
   so shifting is the intended reading. The next 48 sit in the state after a
   leading "/": "*", "<" and each keyword that is also a name could begin a
   relative path or follow the lone root as an operator; the language reads a
   path there ("/ * 2" is not a product, "/ < 2" no comparison), which is the shift.
   Six of them ("as", "into", "before", "after", "with", "modify") come with the
   update expressions, which a lone "/" may end ("delete node /"); full text adds
   five keywords to that state: "contains" after the searched expression, "words",
   "sentences" and "paragraphs" after a window size or a distance, and "times"
   after an occurrence range; templates add "mode". The last 17 come with
   templates too, each read as the shift: "with" and "mode" after a nested
   template call belong to the inner one (4); in a match pattern "id", "key" and
   the 11 kind-test words before "(" start an id or key pattern or a kind test,
   not a name test followed by the parameter list (13). */
%expect 68

%token YYEOF 0 "<end of file>"
%token LANG_XPATH2 258 "<Language: XPath2>"
%token LANG_XQUERY 259 "<Language: XQuery>"
%token LANG_XSLT2 260 "<Language: XSLT 2.0>"
%token LANG_FUNCDECL 261 "<Language: Function Declaration>"
%token LANG_DELAYEDMODULE 262 "<Language: Delayed Module>"
%token LANG_FUNCSIG 263 "<Language: Function Signature>"
%token <str> DOLLAR 264 "$"
%token <str> COLON_EQUALS 265 ":="
%token <str> ASTERISK 266 "*"
%token <str> BAR 267 "|"
%token <str> BANG_EQUALS 268 "!="
%token <str> LESS_THAN_EQUALS 269 "<="
%token <str> GREATER_THAN 270 "> (comparison operator)"
%token <str> GREATER_THAN_EQUALS 271 ">="
%token <str> LESS_LESS 272 "<<"
%token <str> GREATER_GREATER 273 ">>"
%token <str> COLON_COLON 274 "::"
%token <str> AT_SIGN 275 "@"
%token <str> LSQUARE 276 "["
%token <str> RSQUARE 277 "]"
%token <str> QUESTION_MARK 278 "?"
%token <str> LESS_THAN_OP_OR_TAG 279 "<"
%token <str> START_TAG_CLOSE 280 "> (start tag close)"
%token <str> END_TAG_CLOSE 281 "> (end tag close)"
%token <str> PI_START 282 "<?"
%token <str> XML_COMMENT_START 283 "<!--"
%token <str> XML_COMMENT_END 284 "-->"
%token <str> SLASH_SLASH 285 "//"
%token <str> END_TAG_OPEN 286 "</"
%token <str> PRAGMA_OPEN 287 "(#"
%token <str> COMMA 288 ","
%token <str> PLUS 289 "+"
%token <str> MINUS 290 "-"
%token <str> SLASH 291 "/"
%token <str> EQUALS 292 "= (comparison operator)"
%token <str> DOT 293 "."
%token <str> DOT_DOT 294 ".."
%token <str> LPAR 295 "("
%token <str> RPAR 296 ")"
%token <str> EMPTY_TAG_CLOSE 297 "/>"
%token <str> VALUE_INDICATOR 298 "="
%token <str> OPEN_QUOT 299 "\" (open)"
%token <str> CLOSE_QUOT 300 "\" (close)"
%token <str> OPEN_APOS 301 "' (open)"
%token <str> CLOSE_APOS 302 "' (close)"
%token <str> LBRACE 303 "{"
%token <str> RBRACE 304 "}"
%token <str> SEMICOLON 305 ";"
%token <str> HASH 306 "#"
%token <str> INTEGER_NUMBER 307 "<integer literal>"
%token <str> DECIMAL_NUMBER 308 "<decimal literal>"
%token <str> DOUBLE_NUMBER 309 "<double literal>"
%token <str> ATTRIBUTE 310 "attribute"
%token <str> COMMENT 311 "comment"
%token <str> DOCUMENT_NODE 312 "document-node"
%token <str> NAMESPACE_NODE 313 "namespace-node"
%token <str> NODE 314 "node"
%token <str> PROCESSING_INSTRUCTION_KEYWORD 315 "processing-instruction"
%token <str> SCHEMA_ATTRIBUTE 316 "schema-attribute"
%token <str> SCHEMA_ELEMENT 317 "schema-element"
%token <str> TEXT 318 "text"
%token <str> EMPTY_SEQUENCE 319 "empty-sequence"
%token <str> BOUNDARY_SPACE 320 "boundary-space"
%token <str> FT_OPTION 321 "ft-option"
%token <str> BASE_URI 322 "base-uri"
%token <str> LAX 323 "lax"
%token <str> STRICT 324 "strict"
%token <str> IDIV 325 "idiv"
%token <str> CHILD 326 "child"
%token <str> DESCENDANT 327 "descendant"
%token <str> SELF 328 "self"
%token <str> DESCENDANT_OR_SELF 329 "descendant-or-self"
%token <str> FOLLOWING_SIBLING 330 "following-sibling"
%token <str> FOLLOWING 331 "following"
%token <str> PARENT 332 "parent"
%token <str> ANCESTOR 333 "ancestor"
%token <str> PRECEDING_SIBLING 334 "preceding-sibling"
%token <str> PRECEDING 335 "preceding"
%token <str> ANCESTOR_OR_SELF 336 "ancestor-of-self"
%token <str> DOCUMENT 337 "document"
%token <str> NOT 338 "not"
%token <str> USING 339 "using"
%token <str> NO 340 "no"
%token <str> SENSITIVE 341 "sensitive"
%token <str> INSENSITIVE 342 "insensitive"
%token <str> DIACRITICS 343 "diacritics"
%token <str> WITHOUT 344 "without"
%token <str> WITHOUT_C 345 "without (followed by content)"
%token <str> STEMMING 346 "stemming"
%token <str> THESAURUS 347 "thesaurus"
%token <str> STOP 348 "stop"
%token <str> WILDCARDS 349 "wildcards"
%token <str> ENTIRE 350 "entire"
%token <str> CONTENT 351 "content"
%token <str> WORD 352 "word"
%token <str> TYPE 353 "type"
%token <str> START 354 "start"
%token <str> END 355 "end"
%token <str> MOST 356 "most"
%token <str> SKIP 357 "skip"
%token <str> COPY 358 "copy"
%token <str> VALUE 359 "value"
%token <str> WHITESPACE 360 "<whitespace>"
%token <str> PI_CONTENT 361 "<processing instruction content>"
%token <str> XML_COMMENT_CONTENT 362 "<xml comment content>"
%token <str> EQ 363 "eq"
%token <str> NE 364 "ne"
%token <str> LT 365 "lt"
%token <str> LE 366 "le"
%token <str> GT 367 "gt"
%token <str> GE 368 "ge"
%token <str> AT 369 "at"
%token <str> QUOT_ATTR_CONTENT 370 "<quot attribute content>"
%token <str> APOS_ATTR_CONTENT 371 "<apos attribute content>"
%token <str> WHITESPACE_ELEMENT_CONTENT 372 "<whitespace element content>"
%token <str> ELEMENT_CONTENT_TEXT 373 "<element content>"
%token <str> AT_LM 374 "at (followed by least or most)"
%token <str> ORDERED 375 "ordered"
%token <str> UNORDERED 376 "unordered"
%token <str> QNAME 377 "<qualified name>"
%token <str> XMLNS_QNAME 378 "<xmlns qualified name>"
%token <str> CONSTR_QNAME 379 "<computed constructor qualified name>"
%token <str> STRING_LITERAL 380 "'...'"
%token <str> VARIABLE 381 "variable"
%token <str> NCNAME_COLON_STAR 382 "<NCName>:*"
%token <str> STAR_COLON_NCNAME 383 "*:<NCName>"
%token <str> PI_TARGET 384 "<processing instruction target>"
%token <str> PRAGMA_CONTENT 385 "<pragma content>"
%token <str> RETURN 386 "return"
%token <str> FOR 387 "for"
%token <str> IN 388 "in"
%token <str> LET 389 "let"
%token <str> WHERE 390 "where"
%token <str> COUNT 391 "count"
%token <str> BY 392 "by"
%token <str> ORDER 393 "order"
%token <str> STABLE 394 "stable"
%token <str> ASCENDING 395 "ascending"
%token <str> DESCENDING 396 "descending"
%token <str> EMPTY 397 "empty"
%token <str> GREATEST 398 "greatest"
%token <str> LEAST 399 "least"
%token <str> COLLATION 400 "collation"
%token <str> SOME 401 "some"
%token <str> EVERY 402 "every"
%token <str> SATISFIES 403 "satisfies"
%token <str> TYPESWITCH 404 "typeswitch"
%token <str> CASE 405 "case"
%token <str> CASE_S 406 "case (followed by (in)sensitive)"
%token <str> AS 407 "as"
%token <str> IF 408 "if"
%token <str> THEN 409 "then"
%token <str> ELSE 410 "else"
%token <str> OR 411 "or"
%token <str> AND 412 "and"
%token <str> INSTANCE 413 "instance"
%token <str> OF 414 "of"
%token <str> CASTABLE 415 "castable"
%token <str> TO 416 "to"
%token <str> DIV 417 "div"
%token <str> MOD 418 "mod"
%token <str> UNION 419 "union"
%token <str> INTERSECT 420 "intersect"
%token <str> EXCEPT 421 "except"
%token <str> VALIDATE 422 "validate"
%token <str> CAST 423 "cast"
%token <str> TREAT 424 "treat"
%token <str> IS 425 "is"
%token <str> PRESERVE 426 "preserve"
%token <str> STRIP 427 "strip"
%token <str> NAMESPACE 428 "namespace"
%token <str> ITEM 429 "item"
%token <str> EXTERNAL 430 "external"
%token <str> ENCODING 431 "encoding"
%token <str> NO_PRESERVE 432 "no-preserve"
%token <str> INHERIT 433 "inherit"
%token <str> NO_INHERIT 434 "no-inherit"
%token <str> DECLARE 435 "declare"
%token <str> CONSTRUCTION 436 "construction"
%token <str> ORDERING 437 "ordering"
%token <str> DEFAULT 438 "default"
%token <str> COPY_NAMESPACES 439 "copy-namespaces"
%token <str> OPTION 440 "option"
%token <str> XQUERY 441 "xquery"
%token <str> VERSION 442 "version"
%token <str> IMPORT 443 "import"
%token <str> SCHEMA 444 "schema"
%token <str> MODULE 445 "module"
%token <str> ELEMENT 446 "element"
%token <str> FUNCTION 447 "function"
%token <str> FUNCTION_EXT 448 "function (ext)"
%token <str> SCORE 449 "score"
%token <str> CONTAINS 450 "contains"
%token <str> WEIGHT 451 "weight"
%token <str> WINDOW 452 "window"
%token <str> DISTANCE 453 "distance"
%token <str> OCCURS 454 "occurs"
%token <str> TIMES 455 "times"
%token <str> SAME 456 "same"
%token <str> DIFFERENT 457 "different"
%token <str> LOWERCASE 458 "lowercase"
%token <str> UPPERCASE 459 "uppercase"
%token <str> RELATIONSHIP 460 "relationship"
%token <str> LEVELS 461 "levels"
%token <str> LANGUAGE 462 "language"
%token <str> ANY 463 "any"
%token <str> ALL 464 "all"
%token <str> PHRASE 465 "phrase"
%token <str> EXACTLY 466 "exactly"
%token <str> FROM 467 "from"
%token <str> WORDS 468 "words"
%token <str> SENTENCES 469 "sentences"
%token <str> PARAGRAPHS 470 "paragraphs"
%token <str> SENTENCE 471 "sentence"
%token <str> PARAGRAPH 472 "paragraph"
%token <str> REPLACE 473 "replace"
%token <str> MODIFY 474 "modify"
%token <str> FIRST 475 "first"
%token <str> INSERT 476 "insert"
%token <str> BEFORE 477 "before"
%token <str> AFTER 478 "after"
%token <str> REVALIDATION 479 "revalidation"
%token <str> WITH 480 "with"
%token <str> NODES 481 "nodes"
%token <str> RENAME 482 "rename"
%token <str> LAST 483 "last"
%token <str> DELETE 484 "delete"
%token <str> INTO 485 "into"
%token <str> UPDATING 486 "updating"
%token <str> ID 487 "id"
%token <str> KEY 488 "key"
%token <str> TEMPLATE 489 "template"
%token <str> MATCHES 490 "matches"
%token <str> NAME 491 "name"
%token <str> CALL 492 "call"
%token <str> APPLY 493 "apply"
%token <str> TEMPLATES 494 "templates"
%token <str> MODE 495 "mode"
%token <str> FTOR 496 "ftor"
%token <str> FTAND 497 "ftand"
%token <str> FTNOT 498 "ftnot"
%token <str> PRIVATE 499 "private"
%token <str> PUBLIC 500 "public"
%token <str> DETERMINISTIC 501 "deterministic"
%token <str> NONDETERMINISTIC 502 "nondeterministic"
%token <str> XSLT_END_ELEMENT 503 "<XSLT end element>"
%token <str> XSLT_STYLESHEET 504 "<xsl:stylesheet..."
%token <str> XSLT_TEMPLATE 505 "<xsl:template..."
%token <str> XSLT_VALUE_OF 506 "<xsl:value-of..."
%token <str> XSLT_TEXT 507 "<xsl:text..."
%token <str> XSLT_APPLY_TEMPLATES 508 "<xsl:apply-templates..."
%token <str> XSLT_CALL_TEMPLATE 509 "<xsl:call-template..."
%token <str> XSLT_WITH_PARAM 510 "<xsl:with-param..."
%token <str> XSLT_SEQUENCE 511 "<xsl:sequence..."
%token <str> XSLT_PARAM 512 "<xsl:param..."
%token <str> XSLT_FUNCTION 513 "<xsl:function..."
%token <str> XSLT_CHOOSE 514 "<xsl:choose..."
%token <str> XSLT_WHEN 515 "<xsl:when..."
%token <str> XSLT_OTHERWISE 516 "<xsl:otherwise..."
%token <str> XSLT_IF 517 "<xsl:if..."
%token <str> XSLT_VARIABLE 518 "<xsl:variable..."
%token <str> XSLT_COMMENT 519 "<xsl:comment..."
%token <str> XSLT_PI 520 "<xsl:processing-instruction..."
%token <str> XSLT_DOCUMENT 521 "<xsl:document..."
%token <str> XSLT_ATTRIBUTE 522 "<xsl:attribute..."
%token <str> XSLT_NAMESPACE 523 "<xsl:namespace..."
%token <str> XSLT_ELEMENT 524 "<xsl:element..."
%token <str> XSLT_ANALYZE_STRING 525 "<xsl:analyze-string..."
%token <str> XSLT_MATCHING_SUBSTRING 526 "<xsl:matching-substring..."
%token <str> XSLT_NON_MATCHING_SUBSTRING 527 "<xsl:non-matching-substring..."
%token <str> XSLT_COPY_OF 528 "<xsl:copy-of..."
%token <str> XSLT_COPY 529 "<xsl:copy..."
%token <str> XSLT_FOR_EACH 530 "<xsl:for-each..."
%token <str> XSLT_OUTPUT 531 "<xsl:output..."
%token <str> XSLT_IMPORT_SCHEMA 532 "<xsl:import-schema..."
%token <str> ATTR_VERSION 533 "version='...'"
%token <str> ATTR_MODE 534 "mode='...'"
%token <str> ATTR_NAME 535 "name='...'"
%token <str> ATTR_DOCTYPE_PUBLIC 536 "doctype-public='...'"
%token <str> ATTR_DOCTYPE_SYSTEM 537 "doctype-system='...'"
%token <str> ATTR_ENCODING 538 "encoding='...'"
%token <str> ATTR_MEDIA_TYPE 539 "media-type='...'"
%token <str> ATTR_NORMALIZATION_FORM 540 "normalization-form='...'"
%token <str> ATTR_STANDALONE 541 "standalone='...'"
%token <str> ATTR_EXCLUDE_RESULT_PREFIXES 542 "exclude-result-prefixes='...'"
%token <str> ATTR_NAMESPACE_STR 543 "namespace='...' (string)"
%token <str> ATTR_SCHEMA_LOCATION 544 "schema-location='...'"
%token <str> ATTR_TUNNEL 545 "tunnel='...'"
%token <str> ATTR_REQUIRED 546 "required='...'"
%token <str> ATTR_OVERRIDE 547 "override='...'"
%token <str> ATTR_COPY_NAMESPACES 548 "copy-namespaces='...'"
%token <str> ATTR_INHERIT_NAMESPACES 549 "inherit-namespaces='...'"
%token <str> ATTR_BYTE_ORDER_MARK 550 "byte-order-mark='...'"
%token <str> ATTR_ESCAPE_URI_ATTRIBUTES 551 "escape-uri-attributes='...'"
%token <str> ATTR_INCLUDE_CONTENT_TYPE 552 "include-content-type='...'"
%token <str> ATTR_INDENT 553 "indent='...'"
%token <str> ATTR_OMIT_XML_DECLARATION 554 "omit-xml-declaration='...'"
%token <str> ATTR_UNDECLARE_PREFIXES 555 "undeclare-prefixes='...'"
%token <str> ATTR_MATCH 556 "match='...'"
%token <str> ATTR_AS 557 "as='...'"
%token <str> ATTR_SELECT 558 "select='...'"
%token <str> ATTR_PRIORITY 559 "priority='...'"
%token <str> ATTR_TEST 560 "test='...'"
%token <str> ATTR_SEPARATOR 561 "separator='...'"
%token <str> ATTR_NAMESPACE_AVT 562 "namespace='...' (attribute value template)"
%token <str> ATTR_REGEX 563 "regex='...'"
%token <str> ATTR_FLAGS 564 "flags='...'"
%token <str> ATTR_METHOD 565 "method='...'"
%token <str> ATTR_CDATA_SECTION_ELEMENTS 566 "cdata-section-elements='...'"
%token <str> ATTR_USE_CHARACTER_MAPS 567 "use-character-maps='...'"
%token <str> XSLT_ELEMENT_NAME 568 "<XSLT element name>"
%token <str> XSLT_XMLNS_ATTR 569 "<XSLT XMLNS attr>"
%token <str> XSLT_ATTR_NAME 570 "<XSLT attr name>"
%token <str> XSLT_TEXT_NODE 571 "<XSLT text node>"
%token <str> XSLT_WS_TEXT_NODE 572 "<XSLT whitespace text node>"
%token <str> HASH_DEFAULT 573 "#default"
%token <str> HASH_ALL 574 "#all"
%token <str> HASH_CURRENT 575 "#current"
%token <str> XML 576 "xml"
%token <str> HTML 577 "html"
%token <str> XHTML 578 "xhtml"


/* Values of the nonterminals (members of yystype). */
%type <astNode> Expr ExprSingle QueryBody IfExpr OrExpr AndExpr ComparisonExpr RangeExpr AdditiveExpr
%type <astNode> MultiplicativeExpr UnionExpr IntersectExceptExpr InstanceofExpr TreatExpr CastableExpr CastExpr
%type <astNode> UnaryExpr ValueExpr ExtensionExpr PathExpr RelativePathExpr StepExpr FilterExpr PrimaryExpr
%type <astNode> Literal NumericLiteral VarRef ParenthesizedExpr ContextItemExpr OrderedExpr UnorderedExpr
%type <astNode> FunctionCall FLWORExpr QuantifiedExpr TypeswitchExpr ValidateExpr
%type <astNode> DynamicFunctionInvocation Argument FunctionItemExpr LiteralFunctionItem InlineFunction
%type <astNode> Constructor DirectConstructor DirElemConstructor DirCommentConstructor DirPIConstructor
%type <astNode> ComputedConstructor CompDocConstructor CompElemConstructor CompAttrConstructor
%type <astNode> CompNamespaceConstructor CompTextConstructor CompCommentConstructor CompPIConstructor
%type <astNode> EnclosedContent
%type <astNodes> DirAttributeList DirAttributeValue QuotAttrValueContent AposAttrValueContent
%type <astNodes> NamespaceDeclarationValue QuotNamespaceValueContent AposNamespaceValueContent DirElemContent
%type <tupleNode> FLWORTuples InitialClause IntermediateClause ForClause ForBindingList ForBinding LetClause
%type <tupleNode> LetBindingList LetBinding WhereClause CountClause OrderByClause OrderSpecList OrderSpec
%type <tupleNode> QuantifyBindingList QuantifyBinding
%type <str> PositionalVar FTScoreVar CaseClauseVariable
%type <integer> OrderDirection EmptyHandling
%type <cases> CaseClauseList CaseClause
%type <sequenceTypes> CaseSequenceTypeUnion
%type <typeswitchCase> DefaultCase
%type <astNodes> ArgumentList
%type <str> PragmaList Pragma PragmaContents
%type <sequenceType> SingleType TypeDeclaration SequenceType
%type <integer> OccurrenceIndicator
%type <itemType> ItemType KindTest AnyKindTest DocumentTest TextTest CommentTest NamespaceNodeTest PITest
%type <itemType> AttributeTest SchemaAttributeTest ElementTest SchemaElementTest FunctionTest
%type <sequenceTypes> FunctionTypeArguments
%type <qName> AtomicType AttribNameOrWildcard ElementNameOrWildcard TypeName QName
%type <str> URILiteral StringLiteral NCName QNameValue FunctionName VarName
%type <astNode> AxisStep ForwardStepPredicates ReverseStepPredicates ForwardStep ReverseStep
%type <integer> ForwardAxis ReverseAxis
%type <nodeTest> NodeTest
%type <str> SchemaPrefix FunctionKeyword StartTagName
%type <boolean> PreserveMode InheritMode
%type <strings> ResourceLocations URILiteralList
%type <signature> FunctionOptions FunctionSignatureBody
%type <argSpecs> FunctionParamList ParamList InlineParamList InlineParams
%type <argSpec> Param InlineParam
%type <sequenceType> InlineReturnType
%type <sequenceType> FunctionDeclReturnType
%type <astNode> FunctionBody EnclosedExpr VarDeclValue
%type <function> FunctionDecl FunctionDeclaration
%type <astNode> InsertExpr DeleteExpr RenameExpr ReplaceExpr TransformExpr
%type <copyBindings> TransformBindingList
%type <copyBinding> TransformBinding
%type <astNode> FTContainsExpr
%type <ftSelection> FTSelection FTFiltered FTOr FTAnd FTMildNot FTUnaryNot FTPrimaryWithOptions FTPrimary FTWords
%type <ftSelection> FTExtensionSelection
%type <ftOption> FTPosFilter
%type <integer> FTAnyallOption FTRange FTUnit FTBigUnit FTMatchOptions FTMatchOption FTCaseOption
/* Templates and match patterns. */
%type <function> TemplateDecl
%type <modes> TemplateDeclModesSection TemplateDeclModes
%type <mode> TemplateDeclMode ApplyTemplatesMode
%type <templateArguments> TemplateArgumentList
%type <templateArgument> TemplateArgument
%type <astNode> CallTemplateExpr ApplyTemplatesExpr
%type <astNodes> Pattern PatternStepPredicateList
%type <astNode> PathPattern RelativePathPattern PatternStep PathPatternStart IdKeyPattern IdKeyValue PatternAxis

%%

/* Entry modes. The function-declaration, delayed-module, function-signature and
   stylesheet modes (tokens 260 to 263) add their start rules here. */

Start:
    LANG_XPATH2 XPathBuiltinNamespaces QueryBody
  | LANG_XQUERY XQueryBuiltinNamespaces Module
  | LANG_FUNCDECL XQueryBuiltinNamespaces FunctionDeclaration { ARGS->function = $3; }
  | LANG_FUNCDECL XQueryBuiltinNamespaces FunctionDeclaration Separator { ARGS->function = $3; }
  | LANG_FUNCSIG FunctionSignatureBody { ARGS->signature = $2; }
  | LANG_DELAYEDMODULE DelayedModuleDecl DelayedFunctions { XQBuild::delayedModuleEnd(ARGS); }
  ;

/* The delayed-module entry mode: a module declaration and function
   declarations only, printed as tables. */
DelayedModuleDecl:
    MODULE NAMESPACE NCName EQUALS URILiteral Separator { XQBuild::delayedModule(ARGS, $3, $5); }
  ;

DelayedFunctions:
    %empty { XQBuild::delayedFunctions(ARGS); }
  | DelayedFunctions FunctionDeclaration Separator { XQBuild::delayedFunction(ARGS, @2, @3, $2); }
  ;

XPathBuiltinNamespaces:
    %empty { XQBuild::bindBuiltinNamespaces(ARGS, /*xpath=*/true); }
  ;

XQueryBuiltinNamespaces:
    %empty { XQBuild::bindBuiltinNamespaces(ARGS, /*xpath=*/false); }
  ;

/* Modules and the prolog. Every declaration takes effect when its rule is
   reduced; the order of the prolog's two halves is checked by the entries. */

Module:
    MainModule
  | VersionDecl MainModule
  | LibraryModule
  | VersionDecl LibraryModule
  ;

VersionDecl:
    XQUERY VERSION StringLiteral Separator { XQBuild::versionDecl(ARGS, @2, $3); }
  | XQUERY VERSION StringLiteral ENCODING StringLiteral Separator {
      XQBuild::versionDecl(ARGS, @2, $3);
      XQBuild::encodingDecl(ARGS, @4, $5);
    }
  | XQUERY ENCODING StringLiteral Separator { XQBuild::encodingDecl(ARGS, @2, $3); }
  ;

MainModule:
    Prolog QueryBody
  ;

LibraryModule:
    ModuleDecl Prolog
  ;

ModuleDecl:
    MODULE NAMESPACE NCName EQUALS URILiteral Separator { XQBuild::moduleDecl(ARGS, @3, $3, @5, $5); }
  ;

Separator:
    SEMICOLON
  ;

Prolog:
    %empty
  | Prolog Setter Separator { XQBuild::checkPrologOrder(ARGS, @2, XQBuild::PrologEntry::SETTER); }
  | Prolog Import Separator { XQBuild::checkPrologOrder(ARGS, @2, XQBuild::PrologEntry::IMPORT); }
  | Prolog NamespaceDecl Separator { XQBuild::checkPrologOrder(ARGS, @2, XQBuild::PrologEntry::NAMESPACE); }
  | Prolog DefaultNamespaceDecl Separator {
      XQBuild::checkPrologOrder(ARGS, @2, XQBuild::PrologEntry::DEFAULT_NAMESPACE);
    }
  | Prolog VarDecl Separator { XQBuild::startSecondHalf(ARGS); }
  | Prolog FunctionDecl Separator {
      XQBuild::startSecondHalf(ARGS);
      XQBuild::addFunction(ARGS, $2);
    }
  | Prolog OptionDecl Separator { XQBuild::startSecondHalf(ARGS); }
  | Prolog FTOptionDecl Separator { XQBuild::checkPrologOrder(ARGS, @2, XQBuild::PrologEntry::FT_OPTION); }
  | Prolog TemplateDecl Separator {
      XQBuild::startSecondHalf(ARGS);
      XQBuild::addFunction(ARGS, $2);
    }
  ;

/* The revalidation declaration of the update facility is a further setter. */
Setter:
    BoundarySpaceDecl
  | DefaultCollationDecl
  | BaseURIDecl
  | ConstructionDecl
  | OrderingModeDecl
  | EmptyOrderDecl
  | CopyNamespacesDecl
  | RevalidationDecl
  ;

BoundarySpaceDecl:
    DECLARE BOUNDARY_SPACE PRESERVE {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::BOUNDARY_SPACE);
      ARGS->context->setPreserveBoundarySpace(true);
    }
  | DECLARE BOUNDARY_SPACE STRIP {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::BOUNDARY_SPACE);
      ARGS->context->setPreserveBoundarySpace(false);
    }
  ;

DefaultCollationDecl:
    DECLARE DEFAULT COLLATION URILiteral {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::DEFAULT_COLLATION);
      XQBuild::defaultCollation(ARGS, @4, $4);
    }
  ;

BaseURIDecl:
    DECLARE BASE_URI URILiteral {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::BASE_URI);
      XQBuild::baseURIDecl(ARGS, $3);
    }
  ;

ConstructionDecl:
    DECLARE CONSTRUCTION PRESERVE {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::CONSTRUCTION);
      ARGS->context->setConstructionMode(StaticContext::CONSTRUCT_PRESERVE);
    }
  | DECLARE CONSTRUCTION STRIP {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::CONSTRUCTION);
      ARGS->context->setConstructionMode(StaticContext::CONSTRUCT_STRIP);
    }
  ;

OrderingModeDecl:
    DECLARE ORDERING ORDERED {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::ORDERING_MODE);
      ARGS->context->setNodeSetOrdering(StaticContext::NODES_ORDERED);
    }
  | DECLARE ORDERING UNORDERED {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::ORDERING_MODE);
      ARGS->context->setNodeSetOrdering(StaticContext::NODES_UNORDERED);
    }
  ;

EmptyOrderDecl:
    DECLARE DEFAULT ORDER EMPTY GREATEST {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::EMPTY_ORDER);
      ARGS->context->setDefaultFLWOROrderingMode(StaticContext::EMPTY_SORTS_GREATEST);
    }
  | DECLARE DEFAULT ORDER EMPTY LEAST {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::EMPTY_ORDER);
      ARGS->context->setDefaultFLWOROrderingMode(StaticContext::EMPTY_SORTS_LEAST);
    }
  ;

CopyNamespacesDecl:
    DECLARE COPY_NAMESPACES PreserveMode COMMA InheritMode {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::COPY_NAMESPACES);
      ARGS->context->setPreserveNamespaces($3);
      ARGS->context->setInheritNamespaces($5);
    }
  ;

PreserveMode:
    PRESERVE { $$ = true; }
  | NO_PRESERVE { $$ = false; }
  ;

InheritMode:
    INHERIT { $$ = true; }
  | NO_INHERIT { $$ = false; }
  ;

NamespaceDecl:
    DECLARE NAMESPACE NCName EQUALS URILiteral { XQBuild::bindPrologPrefix(ARGS, @3, $3, $5); }
  ;

DefaultNamespaceDecl:
    DECLARE DEFAULT ELEMENT NAMESPACE URILiteral {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::DEFAULT_ELEMENT_NS);
      ARGS->context->setDefaultElementAndTypeNS($5);
    }
  | DECLARE DEFAULT FunctionKeyword NAMESPACE URILiteral {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::DEFAULT_FUNCTION_NS);
      ARGS->context->setDefaultFuncNS($5);
    }
  ;

FunctionKeyword:
    FUNCTION
  | FUNCTION_EXT
  ;

OptionDecl:
    DECLARE OPTION QNameValue StringLiteral { XQBuild::optionDecl(ARGS, @3, $3, @4, $4); }
  ;

FTOptionDecl:
    DECLARE FT_OPTION FTMatchOptions { XQBuild::ftOptionDecl(ARGS, $3); }
  ;

Import:
    SchemaImport
  | ModuleImport
  ;

SchemaImport:
    IMPORT SCHEMA URILiteral ResourceLocations { XQBuild::schemaImport(ARGS, @1, @1, nullptr, $3, $4); }
  | IMPORT SCHEMA SchemaPrefix URILiteral ResourceLocations { XQBuild::schemaImport(ARGS, @1, @3, $3, $4, $5); }
  ;

SchemaPrefix:
    NAMESPACE NCName EQUALS { $$ = $2; }
  | DEFAULT ELEMENT NAMESPACE { $$ = u""; }
  ;

ModuleImport:
    IMPORT MODULE URILiteral ResourceLocations { XQBuild::moduleImport(ARGS, @1, @1, nullptr, @3, $3, $4); }
  | IMPORT MODULE NAMESPACE NCName EQUALS URILiteral ResourceLocations {
      XQBuild::moduleImport(ARGS, @1, @4, $4, @6, $6, $7);
    }
  ;

ResourceLocations:
    %empty { $$ = nullptr; }
  | AT URILiteralList { $$ = $2; }
  ;

URILiteralList:
    URILiteral { $$ = XQBuild::locationList(ARGS, $1); }
  | URILiteralList COMMA URILiteral { $1->push_back($3); $$ = $1; }
  ;

VarDecl:
    DECLARE VARIABLE DOLLAR VarName TypeDeclaration VarDeclValue { XQBuild::varDecl(ARGS, @1, $4, $5, $6); }
  ;

VarDeclValue:
    COLON_EQUALS ExprSingle { $$ = $2; }
  | EXTERNAL { $$ = nullptr; }
  ;

FunctionDecl:
    DECLARE FunctionOptions FunctionKeyword FunctionName FunctionParamList FunctionDeclReturnType FunctionBody {
      $$ = XQBuild::functionDecl(ARGS, @1, $4, XQBuild::signature($2, $5, $6), $7);
    }
  ;

/* The function-declaration entry mode: one declaration with a body. */
FunctionDeclaration:
    DECLARE FunctionOptions FunctionKeyword FunctionName FunctionParamList FunctionDeclReturnType EnclosedExpr {
      $$ = XQBuild::functionDecl(ARGS, @1, $4, XQBuild::signature($2, $5, $6), $7);
    }
  ;

/* The function-signature entry mode: names and types stay lexical. */
FunctionSignatureBody:
    FunctionOptions FunctionParamList FunctionDeclReturnType { $$ = XQBuild::signature($1, $2, $3); }
  ;

FunctionOptions:
    %empty { $$ = XQBuild::functionOptions(ARGS); }
  | FunctionOptions PRIVATE {
      XQBuild::addFunctionOption(ARGS, @2, $1, XQBuild::FunctionOption::PRIVATE);
      $$ = $1;
    }
  | FunctionOptions PUBLIC {
      XQBuild::addFunctionOption(ARGS, @2, $1, XQBuild::FunctionOption::PUBLIC);
      $$ = $1;
    }
  | FunctionOptions DETERMINISTIC {
      XQBuild::addFunctionOption(ARGS, @2, $1, XQBuild::FunctionOption::DETERMINISTIC);
      $$ = $1;
    }
  | FunctionOptions NONDETERMINISTIC {
      XQBuild::addFunctionOption(ARGS, @2, $1, XQBuild::FunctionOption::NONDETERMINISTIC);
      $$ = $1;
    }
  | FunctionOptions UPDATING {
      XQBuild::addFunctionOption(ARGS, @2, $1, XQBuild::FunctionOption::UPDATING);
      $$ = $1;
    }
  ;

FunctionParamList:
    LPAR RPAR { $$ = nullptr; }
  | LPAR ParamList RPAR { $$ = $2; }
  ;

ParamList:
    Param { $$ = XQBuild::paramList(ARGS, $1); }
  | ParamList COMMA Param { $1->push_back($3); $$ = $1; }
  ;

Param:
    DOLLAR VarName TypeDeclaration { $$ = XQBuild::param(ARGS, @1, $2, $3); }
  ;

FunctionDeclReturnType:
    %empty { $$ = nullptr; }
  | AS SequenceType { $$ = $2; }
  ;

FunctionBody:
    EnclosedExpr
  | EXTERNAL { $$ = nullptr; }
  ;

EnclosedExpr:
    LBRACE Expr RBRACE { $$ = $2; }
  ;

/* Templates (the extensions; the lexer gates their keywords). The
   parameter list and result type are those of a function declaration. */

TemplateDecl:
    DECLARE TEMPLATE NAME QNameValue EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, $4, nullptr, nullptr, false, nullptr, nullptr, $5);
    }
  | DECLARE TEMPLATE NAME QNameValue FunctionParamList FunctionDeclReturnType EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, $4, nullptr, nullptr, true, $5, $6, $7);
    }
  | DECLARE TEMPLATE NAME QNameValue TemplateDeclModesSection MATCHES Pattern EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, $4, $5, $7, false, nullptr, nullptr, $8);
    }
  | DECLARE TEMPLATE NAME QNameValue TemplateDeclModesSection MATCHES Pattern FunctionParamList
    FunctionDeclReturnType EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, $4, $5, $7, true, $8, $9, $10);
    }
  | DECLARE TEMPLATE TemplateDeclModesSection MATCHES Pattern EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, nullptr, $3, $5, false, nullptr, nullptr, $6);
    }
  | DECLARE TEMPLATE TemplateDeclModesSection MATCHES Pattern FunctionParamList FunctionDeclReturnType EnclosedExpr {
      $$ = XQBuild::templateDecl(ARGS, @1, nullptr, $3, $5, true, $6, $7, $8);
    }
  ;

TemplateDeclModesSection:
    %empty { $$ = XQBuild::defaultModes(ARGS, @$); }
  | MODE TemplateDeclModes { $$ = $2; }
  ;

TemplateDeclModes:
    TemplateDeclMode { $$ = XQBuild::modeList(ARGS, $1); }
  | TemplateDeclModes COMMA TemplateDeclMode { $1->push_back($3); $$ = $1; }
  ;

TemplateDeclMode:
    QNAME { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_NAMED, $1); }
  | HASH_DEFAULT { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_DEFAULT); }
  | HASH_ALL { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_ALL); }
  ;

CallTemplateExpr:
    CALL TEMPLATE QNameValue { $$ = XQBuild::callTemplate(ARGS, @1, $3, nullptr); }
  | CALL TEMPLATE QNameValue WITH LPAR TemplateArgumentList RPAR { $$ = XQBuild::callTemplate(ARGS, @1, $3, $6); }
  ;

ApplyTemplatesExpr:
    APPLY TEMPLATES ExprSingle { $$ = XQBuild::applyTemplates(ARGS, @1, $3, nullptr, nullptr); }
  | APPLY TEMPLATES ExprSingle MODE ApplyTemplatesMode { $$ = XQBuild::applyTemplates(ARGS, @1, $3, $5, nullptr); }
  | APPLY TEMPLATES ExprSingle WITH LPAR TemplateArgumentList RPAR {
      $$ = XQBuild::applyTemplates(ARGS, @1, $3, nullptr, $6);
    }
  | APPLY TEMPLATES ExprSingle MODE ApplyTemplatesMode WITH LPAR TemplateArgumentList RPAR {
      $$ = XQBuild::applyTemplates(ARGS, @1, $3, $5, $8);
    }
  ;

ApplyTemplatesMode:
    QNameValue { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_NAMED, $1); }
  | HASH_DEFAULT { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_DEFAULT); }
  | HASH_CURRENT { $$ = XQBuild::templateMode(ARGS, @1, TemplateMode::MODE_CURRENT); }
  ;

TemplateArgumentList:
    TemplateArgument { $$ = XQBuild::templateArgumentList(ARGS, $1); }
  | TemplateArgumentList COMMA TemplateArgument { $1->push_back($3); $$ = $1; }
  ;

TemplateArgument:
    DOLLAR VarName TypeDeclaration COLON_EQUALS ExprSingle { $$ = XQBuild::templateArgument(ARGS, @1, $2, $3, $5); }
  ;

/* Match patterns, also read by the stylesheet rules. */

Pattern:
    PathPattern { $$ = XQBuild::patternList(ARGS, @1, $1); }
  | Pattern BAR PathPattern { $$ = XQBuild::addPattern(ARGS, @3, $1, $3); }
  ;

PathPattern:
    RelativePathPattern
  | SLASH { $$ = XQBuild::rootPattern(ARGS, @1); }
  | IdKeyPattern { $$ = XQBuild::idKeyPattern(ARGS, @1, $1); }
  ;

PathPatternStart:
    SLASH { $$ = XQBuild::patternStart(ARGS, @1, XQStep::PARENT); }
  | SLASH_SLASH { $$ = XQBuild::patternStart(ARGS, @1, XQStep::ANCESTOR); }
  ;

IdKeyPattern:
    ID LPAR IdKeyValue RPAR { $$ = XQBuild::idPattern(ARGS, @1, $3); }
  | KEY LPAR StringLiteral COMMA IdKeyValue RPAR {
      XQBuild::keyPattern(ARGS, @1, $3);
      $$ = $5;
    }
  ;

IdKeyValue:
    StringLiteral { $$ = XQBuild::stringLiteral(ARGS, @1, $1); }
  | VarRef
  ;

RelativePathPattern:
    PatternStep
  | PathPatternStart PatternStep { $$ = XQBuild::startedPattern(ARGS, @1, $1, $2); }
  | IdKeyPattern SLASH PatternStep { $$ = XQBuild::idKeyPathPattern(ARGS, @1, $1, XQStep::PARENT, $3); }
  | IdKeyPattern SLASH_SLASH PatternStep { $$ = XQBuild::idKeyPathPattern(ARGS, @1, $1, XQStep::ANCESTOR, $3); }
  | RelativePathPattern SLASH PatternStep { $$ = XQBuild::pathPattern(ARGS, @2, $1, XQStep::PARENT, $3); }
  | RelativePathPattern SLASH_SLASH PatternStep { $$ = XQBuild::pathPattern(ARGS, @2, $1, XQStep::ANCESTOR, $3); }
  ;

PatternStep:
    PatternAxis PatternStepPredicateList { $$ = XQBuild::patternStep(ARGS, @1, $1, $2); }
  ;

/* No axis written is SELF here; the step works out the default axis. */
PatternAxis:
    NodeTest { $$ = XQBuild::patternAxis(ARGS, @1, XQStep::SELF, $1); }
  | CHILD COLON_COLON NodeTest { $$ = XQBuild::patternAxis(ARGS, @1, XQStep::CHILD, $3); }
  | ATTRIBUTE COLON_COLON NodeTest { $$ = XQBuild::patternAxis(ARGS, @1, XQStep::ATTRIBUTE, $3); }
  | AT_SIGN NodeTest { $$ = XQBuild::patternAxis(ARGS, @1, XQStep::ATTRIBUTE, $2); }
  ;

PatternStepPredicateList:
    %empty { $$ = nullptr; }
  | PatternStepPredicateList LSQUARE Expr RSQUARE { $$ = XQBuild::patternPredicate(ARGS, @2, $1, $3); }
  ;

QueryBody:
    Expr { XQBuild::queryBody(ARGS, @1, $1); $$ = $1; }
  ;

/* Expressions. */

Expr:
    Expr COMMA ExprSingle { $$ = XQBuild::comma(ARGS, @2, $1, $3); }
  | ExprSingle
  ;

/* The update expressions and template calls are further alternatives. */
ExprSingle:
    FLWORExpr
  | QuantifiedExpr
  | TypeswitchExpr
  | IfExpr
  | OrExpr
  | InsertExpr
  | DeleteExpr
  | RenameExpr
  | ReplaceExpr
  | TransformExpr
  | CallTemplateExpr
  | ApplyTemplatesExpr
  ;

/* The update facility: the update expressions, the transform and the
   revalidation declaration. The lexer returns their keywords only with the
   Update bit. */

RevalidationDecl:
    DECLARE REVALIDATION STRICT {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::REVALIDATION);
      XQBuild::revalidationDecl(ARGS, DocumentCacheEnums::VALIDATION_STRICT);
    }
  | DECLARE REVALIDATION LAX {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::REVALIDATION);
      XQBuild::revalidationDecl(ARGS, DocumentCacheEnums::VALIDATION_LAX);
    }
  | DECLARE REVALIDATION SKIP {
      XQBuild::checkSetter(ARGS, @1, XQBuild::Setter::REVALIDATION);
      XQBuild::revalidationDecl(ARGS, DocumentCacheEnums::VALIDATION_SKIP);
    }
  ;

InsertExpr:
    InsertExprBegin ExprSingle AS FIRST INTO ExprSingle {
      $$ = XQBuild::insertExpr(ARGS, @1, XQBuild::InsertForm::AS_FIRST, $2, $6);
    }
  | InsertExprBegin ExprSingle AS LAST INTO ExprSingle {
      $$ = XQBuild::insertExpr(ARGS, @1, XQBuild::InsertForm::AS_LAST, $2, $6);
    }
  | InsertExprBegin ExprSingle INTO ExprSingle { $$ = XQBuild::insertExpr(ARGS, @1, XQBuild::InsertForm::INTO, $2, $4); }
  | InsertExprBegin ExprSingle AFTER ExprSingle { $$ = XQBuild::insertExpr(ARGS, @1, XQBuild::InsertForm::AFTER, $2, $4); }
  | InsertExprBegin ExprSingle BEFORE ExprSingle {
      $$ = XQBuild::insertExpr(ARGS, @1, XQBuild::InsertForm::BEFORE, $2, $4);
    }
  ;

InsertExprBegin:
    INSERT NODE
  | INSERT NODES
  ;

DeleteExpr:
    DeleteExprBegin ExprSingle { $$ = XQBuild::deleteExpr(ARGS, @1, $2); }
  ;

DeleteExprBegin:
    DELETE NODE
  | DELETE NODES
  ;

ReplaceExpr:
    REPLACE VALUE OF NODE ExprSingle WITH ExprSingle { $$ = XQBuild::replaceValueExpr(ARGS, @1, $5, $7); }
  | REPLACE NODE ExprSingle WITH ExprSingle { $$ = XQBuild::replaceExpr(ARGS, @1, $3, $5); }
  ;

RenameExpr:
    RENAME NODE ExprSingle AS ExprSingle { $$ = XQBuild::renameExpr(ARGS, @1, $3, $5); }
  ;

TransformExpr:
    COPY TransformBindingList MODIFY ExprSingle RETURN ExprSingle {
      $$ = XQBuild::transformExpr(ARGS, @1, $2, $4, $6);
    }
  ;

TransformBindingList:
    TransformBinding { $$ = XQBuild::copyBindings(ARGS, $1); }
  | TransformBindingList COMMA TransformBinding {
      $1->push_back($3);
      $$ = $1;
    }
  ;

TransformBinding:
    DOLLAR VarName COLON_EQUALS ExprSingle { $$ = XQBuild::copyBinding(ARGS, @1, $2, $4); }
  ;

/* FLWOR expressions. Clauses come in any order here; XQuery 1.0's order is
   checked when the expression is complete. */

FLWORExpr:
    FLWORTuples RETURN ExprSingle { $$ = XQBuild::flwor(ARGS, @1, @2, $1, $3); }
  ;

FLWORTuples:
    InitialClause
  | FLWORTuples IntermediateClause { $$ = XQBuild::attach($1, $2); }
  | FLWORTuples OrderByClause { $$ = XQBuild::attachOrderBy(ARGS, $1, $2); }
  ;

InitialClause:
    ForClause
  | LetClause
  ;

/* The window and group-by clauses of later levels would be alternatives here. */
IntermediateClause:
    InitialClause
  | WhereClause
  | CountClause
  ;

ForClause:
    FOR ForBindingList { $$ = $2; }
  ;

ForBindingList:
    ForBinding
  | ForBindingList COMMA ForBinding { $$ = XQBuild::attach($1, $3); }
  ;

ForBinding:
    DOLLAR VarName TypeDeclaration PositionalVar FTScoreVar IN ExprSingle {
      $$ = XQBuild::forBinding(ARGS, @1, @3, $2, $3, $4, $7);
    }
  ;

PositionalVar:
    %empty { $$ = nullptr; }
  | AT DOLLAR VarName { $$ = XQBuild::positionalVar(ARGS, @1, $3); }
  ;

FTScoreVar:
    %empty { $$ = nullptr; }
  | SCORE DOLLAR VarName { $$ = nullptr; XQBuild::ftScoreVar(ARGS, @1); }
  ;

LetClause:
    LET LetBindingList { $$ = $2; }
  ;

LetBindingList:
    LetBinding
  | LetBindingList COMMA LetBinding { $$ = XQBuild::attach($1, $3); }
  ;

LetBinding:
    DOLLAR VarName TypeDeclaration COLON_EQUALS ExprSingle { $$ = XQBuild::letBinding(ARGS, @1, @3, $2, $3, $5); }
  | SCORE DOLLAR VarName COLON_EQUALS ExprSingle { $$ = nullptr; XQBuild::ftScoreVar(ARGS, @1); }
  ;

WhereClause:
    WHERE ExprSingle { $$ = XQBuild::whereClause(ARGS, @1, $2); }
  ;

CountClause:
    COUNT DOLLAR VarName { $$ = XQBuild::countClause(ARGS, @1, $3); }
  ;

OrderByClause:
    ORDER BY OrderSpecList { $$ = XQBuild::orderByClause($3, /*stable=*/false); }
  | STABLE ORDER BY OrderSpecList { $$ = XQBuild::orderByClause($4, /*stable=*/true); }
  ;

OrderSpecList:
    OrderSpec
  | OrderSpecList COMMA OrderSpec { $$ = XQBuild::addOrderSpec($1, $3); }
  ;

OrderSpec:
    ExprSingle OrderDirection EmptyHandling { $$ = XQBuild::orderSpec(ARGS, @1, $1, $2, $3, @1, nullptr); }
  | ExprSingle OrderDirection EmptyHandling COLLATION URILiteral {
      $$ = XQBuild::orderSpec(ARGS, @1, $1, $2, $3, @4, $5);
    }
  ;

OrderDirection:
    %empty { $$ = 0; }
  | ASCENDING { $$ = 0; }
  | DESCENDING { $$ = OrderByTuple::DESCENDING; }
  ;

EmptyHandling:
    %empty { $$ = XQBuild::EMPTY_HANDLING_DEFAULT; }
  | EMPTY GREATEST { $$ = 0; }
  | EMPTY LEAST { $$ = OrderByTuple::EMPTY_LEAST; }
  ;

QuantifiedExpr:
    SOME QuantifyBindingList SATISFIES ExprSingle { $$ = XQBuild::quantified(ARGS, @1, @3, false, $2, $4); }
  | EVERY QuantifyBindingList SATISFIES ExprSingle { $$ = XQBuild::quantified(ARGS, @1, @3, true, $2, $4); }
  ;

QuantifyBindingList:
    QuantifyBinding
  | QuantifyBindingList COMMA QuantifyBinding { $$ = XQBuild::attach($1, $3); }
  ;

QuantifyBinding:
    DOLLAR VarName TypeDeclaration IN ExprSingle { $$ = XQBuild::quantifiedBinding(ARGS, @1, @3, $2, $3, $5); }
  ;

TypeswitchExpr:
    TYPESWITCH LPAR Expr RPAR CaseClauseList DefaultCase { $$ = XQBuild::typeswitch(ARGS, @1, $3, $5, $6); }
  ;

CaseClauseList:
    CaseClause
  | CaseClauseList CaseClause { $$ = XQBuild::appendCases($1, $2); }
  ;

CaseClause:
    CASE CaseClauseVariable CaseSequenceTypeUnion RETURN ExprSingle {
      $$ = XQBuild::caseClause(ARGS, @1, $2, $3, $5);
    }
  ;

CaseClauseVariable:
    %empty { $$ = nullptr; }
  | DOLLAR VarName AS { $$ = $2; }
  ;

CaseSequenceTypeUnion:
    SequenceType { $$ = XQBuild::sequenceTypeList(ARGS, $1); }
  | CaseSequenceTypeUnion BAR SequenceType { $$ = XQBuild::caseTypeUnion(ARGS, @2, $1, $3); }
  ;

DefaultCase:
    DEFAULT RETURN ExprSingle { $$ = XQBuild::defaultCase(ARGS, @1, nullptr, $3); }
  | DEFAULT DOLLAR VarName RETURN ExprSingle { $$ = XQBuild::defaultCase(ARGS, @1, $3, $5); }
  ;

IfExpr:
    IF LPAR Expr RPAR THEN ExprSingle ELSE ExprSingle { $$ = XQBuild::ifExpr(ARGS, @1, $3, $6, $8); }
  ;

/* The operator chain, loosest first. */

OrExpr:
    AndExpr
  | OrExpr OR AndExpr { $$ = XQBuild::orExpr(ARGS, @2, $1, $3); }
  ;

AndExpr:
    ComparisonExpr
  | AndExpr AND ComparisonExpr { $$ = XQBuild::andExpr(ARGS, @2, $1, $3); }
  ;

/* The operands are full-text containments, or range expressions without one. */
ComparisonExpr:
    FTContainsExpr
  | FTContainsExpr EQUALS FTContainsExpr { $$ = XQBuild::generalComparison(ARGS, @2, 0, $1, $3); }
  | FTContainsExpr BANG_EQUALS FTContainsExpr { $$ = XQBuild::generalComparison(ARGS, @2, 1, $1, $3); }
  | FTContainsExpr LESS_THAN_OP_OR_TAG LessThanOperator FTContainsExpr {
      $$ = XQBuild::generalComparison(ARGS, @2, 2, $1, $4);
    }
  | FTContainsExpr LESS_THAN_EQUALS FTContainsExpr { $$ = XQBuild::generalComparison(ARGS, @2, 3, $1, $3); }
  | FTContainsExpr GREATER_THAN FTContainsExpr { $$ = XQBuild::generalComparison(ARGS, @2, 4, $1, $3); }
  | FTContainsExpr GREATER_THAN_EQUALS FTContainsExpr { $$ = XQBuild::generalComparison(ARGS, @2, 5, $1, $3); }
  | FTContainsExpr EQ FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::EQ, $1, $3); }
  | FTContainsExpr NE FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::NE, $1, $3); }
  | FTContainsExpr LT FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::LT, $1, $3); }
  | FTContainsExpr LE FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::LE, $1, $3); }
  | FTContainsExpr GT FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::GT, $1, $3); }
  | FTContainsExpr GE FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::GE, $1, $3); }
  | FTContainsExpr IS FTContainsExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::IS, $1, $3); }
  | FTContainsExpr LESS_LESS FTContainsExpr {
      $$ = XQBuild::orderComparison(ARGS, @2, /*before=*/true, $1, $3);
    }
  | FTContainsExpr GREATER_GREATER FTContainsExpr {
      $$ = XQBuild::orderComparison(ARGS, @2, /*before=*/false, $1, $3);
    }
  ;

/* The lexer took "<" for the start of a tag; reduced before the next token is
   read, so that token is scanned as an expression again. */
LessThanOperator:
    %empty { ARGS->lexer->undoLessThan(); }
  ;

/* Full text: containment, selections, positional filters and match options.
   The lexer returns "contains", "ftor", "ftand", "ftnot", "using" and
   "ft-option" only with the Full-Text bit, so without it "contains text" is a
   syntax error. */

FTContainsExpr:
    RangeExpr
  | RangeExpr CONTAINS TEXT FTSelection { $$ = XQBuild::ftContains(ARGS, @2, $1, $4); }
  | RangeExpr CONTAINS TEXT FTSelection FTIgnoreOption { $$ = XQBuild::ftContains(ARGS, @2, $1, $4); }
  ;

FTIgnoreOption:
    WITHOUT_C CONTENT UnionExpr { XQBuild::ftIgnoreOption(ARGS, @1); }
  ;

/* The weight only counts towards scores, which are not built: read and dropped. */
FTSelection:
    FTFiltered FTWeight
  ;

FTWeight:
    %empty
  | WEIGHT RangeExpr
  ;

/* Each positional filter wraps what stands before it, so the last one written is outermost. */
FTFiltered:
    FTOr
  | FTFiltered FTPosFilter { $$ = XQBuild::ftFilter($1, $2); }
  ;

FTOr:
    FTAnd
  | FTOr FTOR FTAnd { $$ = XQBuild::ftOr(ARGS, @2, $1, $3); }
  ;

FTAnd:
    FTMildNot
  | FTAnd FTAND FTMildNot { $$ = XQBuild::ftAnd(ARGS, @2, $1, $3); }
  ;

FTMildNot:
    FTUnaryNot
  | FTMildNot NOT IN FTUnaryNot { $$ = XQBuild::ftMildNot(ARGS, @2, $1, $4); }
  ;

FTUnaryNot:
    FTPrimaryWithOptions
  | FTNOT FTPrimaryWithOptions { $$ = XQBuild::ftUnaryNot(ARGS, @1, $2); }
  ;

FTPrimaryWithOptions:
    FTPrimary
  | FTPrimary FTMatchOptions { $$ = XQBuild::ftMatchOptions($1, $2); }
  ;

FTPrimary:
    FTWords
  | FTWords FTTimes
  | LPAR FTSelection RPAR { $$ = $2; }
  | FTExtensionSelection
  ;

FTWords:
    StringLiteral FTAnyallOption {
      $$ = XQBuild::ftWords(ARGS, @1, XQBuild::stringLiteral(ARGS, @1, $1), static_cast<FTWords::FTAnyallOption>($2));
    }
  | LBRACE Expr RBRACE FTAnyallOption { $$ = XQBuild::ftWords(ARGS, @1, $2, static_cast<FTWords::FTAnyallOption>($4)); }
  ;

FTExtensionSelection:
    PragmaList LBRACE RBRACE { $$ = XQBuild::ftExtensionSelection(ARGS, @1, nullptr); }
  | PragmaList LBRACE FTSelection RBRACE { $$ = XQBuild::ftExtensionSelection(ARGS, @1, $3); }
  ;

FTAnyallOption:
    %empty { $$ = FTWords::ANY; }
  | ANY { $$ = FTWords::ANY; }
  | ANY WORD { $$ = FTWords::ANY_WORD; }
  | ALL { $$ = FTWords::ALL; }
  | ALL WORDS { $$ = FTWords::ALL_WORDS; }
  | PHRASE { $$ = FTWords::PHRASE; }
  ;

FTTimes:
    OCCURS FTRange TIMES { XQBuild::ftTimes(ARGS, @1); }
  ;

/* A range's kind is its value; its bounds ride in the value's two further words. */
FTRange:
    EXACTLY AdditiveExpr { $$ = FTRange::EXACTLY; $<ftRangeFirst>$ = $2; }
  | AT_LM LEAST AdditiveExpr { $$ = FTRange::AT_LEAST; $<ftRangeFirst>$ = $3; }
  | AT_LM MOST AdditiveExpr { $$ = FTRange::AT_MOST; $<ftRangeFirst>$ = $3; }
  | FROM AdditiveExpr TO AdditiveExpr { $$ = FTRange::FROM_TO; $<ftRangeFirst>$ = $2; $<ftRangeSecond>$ = $4; }
  ;

FTPosFilter:
    ORDERED { $$ = XQBuild::ftOrder(ARGS, @1); }
  | WINDOW AdditiveExpr FTUnit { $$ = XQBuild::ftWindow(ARGS, @1, $2, static_cast<FTOption::FTUnit>($3)); }
  | DISTANCE FTRange FTUnit {
      $$ = XQBuild::ftDistance(ARGS, @1, static_cast<FTRange::Type>($2), $<ftRangeFirst>2, $<ftRangeSecond>2,
                               static_cast<FTOption::FTUnit>($3));
    }
  | SAME FTBigUnit { $$ = XQBuild::ftScope(ARGS, @1, FTScope::SAME, static_cast<FTOption::FTUnit>($2)); }
  | DIFFERENT FTBigUnit { $$ = XQBuild::ftScope(ARGS, @1, FTScope::DIFFERENT, static_cast<FTOption::FTUnit>($2)); }
  | AT START { $$ = XQBuild::ftContent(ARGS, @1, FTContent::AT_START); }
  | AT END { $$ = XQBuild::ftContent(ARGS, @1, FTContent::AT_END); }
  | ENTIRE CONTENT { $$ = XQBuild::ftContent(ARGS, @1, FTContent::ENTIRE_CONTENT); }
  ;

FTUnit:
    WORDS { $$ = FTOption::WORDS; }
  | SENTENCES { $$ = FTOption::SENTENCES; }
  | PARAGRAPHS { $$ = FTOption::PARAGRAPHS; }
  ;

FTBigUnit:
    SENTENCE { $$ = FTOption::SENTENCES; }
  | PARAGRAPH { $$ = FTOption::PARAGRAPHS; }
  ;

/* Match options: the value is the case mode a case option sets, 0 for none,
   with a bit for each other group written; the other options act when they
   are read. */
FTMatchOptions:
    USING FTMatchOption { $$ = $2; }
  | FTMatchOptions USING FTMatchOption { $$ = XQBuild::ftMatchOptionList(ARGS, @3, $1, $3); }
  ;

FTMatchOption:
    FTCaseOption
  | FTDiacriticsOption { $$ = XQBuild::FT_DIACRITICS_GROUP; }
  | FTStemOption { $$ = XQBuild::FT_STEMMING_GROUP; }
  | FTThesaurusOption { $$ = XQBuild::FT_THESAURUS_GROUP; }
  | FTStopWordOption { $$ = XQBuild::FT_STOP_WORDS_GROUP; }
  | FTLanguageOption { $$ = XQBuild::FT_LANGUAGE_GROUP; }
  | FTWildCardOption { $$ = XQBuild::FT_WILDCARDS_GROUP; }
  | FTExtensionOption { $$ = 0; }
  ;

FTCaseOption:
    CASE_S INSENSITIVE { $$ = StaticContext::FT_CASE_INSENSITIVE; }
  | CASE_S SENSITIVE { $$ = StaticContext::FT_CASE_SENSITIVE; }
  | LOWERCASE { $$ = StaticContext::FT_LOWERCASE; }
  | UPPERCASE { $$ = StaticContext::FT_UPPERCASE; }
  ;

FTDiacriticsOption:
    DIACRITICS INSENSITIVE { XQBuild::ftOptionTaken(ARGS, @1, XQBuild::FTOptionTaken::DIACRITICS_INSENSITIVE); }
  | DIACRITICS SENSITIVE
  ;

FTStemOption:
    STEMMING { XQBuild::ftOptionTaken(ARGS, @1, XQBuild::FTOptionTaken::STEMMING); }
  | NO STEMMING
  ;

FTThesaurusOption:
    THESAURUS FTThesaurusID
  | THESAURUS DEFAULT { XQBuild::ftOptionTaken(ARGS, @2, XQBuild::FTOptionTaken::THESAURUS_DEFAULT); }
  | THESAURUS LPAR FTThesaurusList RPAR
  | NO THESAURUS
  ;

FTThesaurusList:
    FTThesaurusID
  | DEFAULT { XQBuild::ftOptionTaken(ARGS, @1, XQBuild::FTOptionTaken::THESAURUS_DEFAULT); }
  | FTThesaurusList COMMA FTThesaurusID
  ;

FTThesaurusID:
    AT URILiteral FTThesaurusRelationship FTThesaurusLevels { XQBuild::ftThesaurusURI(ARGS, @1); }
  ;

FTThesaurusRelationship:
    %empty
  | RELATIONSHIP StringLiteral
  ;

FTThesaurusLevels:
    %empty
  | FTLiteralRange LEVELS
  ;

FTLiteralRange:
    EXACTLY INTEGER_NUMBER
  | AT_LM LEAST INTEGER_NUMBER
  | AT_LM MOST INTEGER_NUMBER
  | FROM INTEGER_NUMBER TO INTEGER_NUMBER
  ;

FTStopWordOption:
    STOP WORDS FTStopWords FTStopWordsInclExcl { XQBuild::ftStopWords(ARGS, @1); }
  | STOP WORDS DEFAULT FTStopWordsInclExcl { XQBuild::ftStopWords(ARGS, @1); }
  | NO STOP WORDS { XQBuild::ftStopWords(ARGS, @1); }
  ;

FTStopWords:
    AT URILiteral
  | LPAR FTStopWordList RPAR
  ;

FTStopWordList:
    StringLiteral
  | FTStopWordList COMMA StringLiteral
  ;

FTStopWordsInclExcl:
    %empty
  | FTStopWordsInclExcl UNION FTStopWords
  | FTStopWordsInclExcl EXCEPT FTStopWords
  ;

FTLanguageOption:
    LANGUAGE StringLiteral { XQBuild::ftOptionTaken(ARGS, @1, XQBuild::FTOptionTaken::LANGUAGE); }
  ;

FTWildCardOption:
    WILDCARDS { XQBuild::ftWildcards(ARGS, @1); }
  | NO WILDCARDS
  ;

/* An extension option no one here knows is ignored, as the language has it. */
FTExtensionOption:
    OPTION QNameValue StringLiteral { XQBuild::optionURI(ARGS, @2, $2); }
  ;

RangeExpr:
    AdditiveExpr
  | AdditiveExpr TO AdditiveExpr { $$ = XQBuild::range(ARGS, @2, $1, $3); }
  ;

AdditiveExpr:
    MultiplicativeExpr
  | AdditiveExpr PLUS MultiplicativeExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::PLUS, $1, $3); }
  | AdditiveExpr MINUS MultiplicativeExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::MINUS, $1, $3); }
  ;

MultiplicativeExpr:
    UnionExpr
  | MultiplicativeExpr ASTERISK UnionExpr {
      $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::MULTIPLY, $1, $3);
    }
  | MultiplicativeExpr DIV UnionExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::DIVIDE, $1, $3); }
  | MultiplicativeExpr IDIV UnionExpr {
      $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::INTEGER_DIVIDE, $1, $3);
    }
  | MultiplicativeExpr MOD UnionExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::MOD, $1, $3); }
  ;

UnionExpr:
    IntersectExceptExpr
  | UnionExpr UNION IntersectExceptExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::UNION, $1, $3); }
  | UnionExpr BAR IntersectExceptExpr { $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::UNION, $1, $3); }
  ;

IntersectExceptExpr:
    InstanceofExpr
  | IntersectExceptExpr INTERSECT InstanceofExpr {
      $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::INTERSECT, $1, $3);
    }
  | IntersectExceptExpr EXCEPT InstanceofExpr {
      $$ = XQBuild::binary(ARGS, @2, XQBuild::BinaryOperator::EXCEPT, $1, $3);
    }
  ;

InstanceofExpr:
    TreatExpr
  | TreatExpr INSTANCE OF SequenceType { $$ = XQBuild::instanceOf(ARGS, @2, $1, $4); }
  ;

TreatExpr:
    CastableExpr
  | CastableExpr TREAT AS SequenceType { $$ = XQBuild::treatAs(ARGS, @2, $1, $4); }
  ;

CastableExpr:
    CastExpr
  | CastExpr CASTABLE AS SingleType { $$ = XQBuild::castableAs(ARGS, @2, $1, $4); }
  ;

CastExpr:
    UnaryExpr
  | UnaryExpr CAST AS SingleType { $$ = XQBuild::castAs(ARGS, @1, $1, $4); }
  ;

UnaryExpr:
    ValueExpr
  | MINUS UnaryExpr { $$ = XQBuild::unary(ARGS, @1, /*positive=*/false, $2); }
  | PLUS UnaryExpr { $$ = XQBuild::unary(ARGS, @1, /*positive=*/true, $2); }
  ;

ValueExpr:
    ValidateExpr
  | PathExpr
  | ExtensionExpr
  ;

ValidateExpr:
    VALIDATE LBRACE Expr RBRACE { $$ = XQBuild::validate(ARGS, @1, DocumentCacheEnums::VALIDATION_STRICT, $3); }
  | VALIDATE LAX LBRACE Expr RBRACE { $$ = XQBuild::validate(ARGS, @1, DocumentCacheEnums::VALIDATION_LAX, $4); }
  | VALIDATE STRICT LBRACE Expr RBRACE {
      $$ = XQBuild::validate(ARGS, @1, DocumentCacheEnums::VALIDATION_STRICT, $4);
    }
  ;

ExtensionExpr:
    PragmaList LBRACE RBRACE { $$ = XQBuild::extensionExpr(ARGS, @1, nullptr); }
  | PragmaList LBRACE Expr RBRACE { $$ = XQBuild::extensionExpr(ARGS, @1, $3); }
  ;

PragmaList:
    Pragma
  | PragmaList Pragma
  ;

/* The pragma's content is never interpreted. */
Pragma:
    PRAGMA_OPEN QNAME PragmaContents {
      XQBuild::gateIfAny(ARGS, @1, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT, "ExtensionExpr");
      XQBuild::pragma(ARGS, @2, $2);
    }
  | PRAGMA_OPEN WHITESPACE QNAME PragmaContents {
      XQBuild::gateIfAny(ARGS, @1, VantorEnums::LANG_XPATH | VantorEnums::LANG_XSLT, "ExtensionExpr");
      XQBuild::pragma(ARGS, @3, $3);
    }
  ;

PragmaContents:
    PRAGMA_CONTENT
  | WHITESPACE PRAGMA_CONTENT { $$ = $2; }
  ;

/* Paths and steps. A "/" that a relative path may follow takes it (the
   shift): "/ * 2" is the root's element children, not a product. */

PathExpr:
    SLASH { $$ = XQBuild::rootPath(ARGS, @1); }
  | SLASH RelativePathExpr { $$ = XQBuild::rootPath(ARGS, @1, $2); }
  | SLASH_SLASH RelativePathExpr { $$ = XQBuild::rootDescendantPath(ARGS, @1, $2); }
  | RelativePathExpr
  ;

RelativePathExpr:
    StepExpr
  | RelativePathExpr SLASH StepExpr { $$ = XQBuild::childPath(ARGS, @1, $1, $3); }
  | RelativePathExpr SLASH_SLASH StepExpr { $$ = XQBuild::descendantPath(ARGS, @1, @2, $1, $3); }
  ;

StepExpr:
    FilterExpr
  | AxisStep
  ;

/* A reverse step is put back in document order after its predicates, which
   count from the end. */
AxisStep:
    ForwardStepPredicates
  | ReverseStepPredicates { $$ = XQBuild::documentOrder(ARGS, @1, $1); }
  ;

ForwardStepPredicates:
    ForwardStep
  | ForwardStepPredicates LSQUARE Expr RSQUARE { $$ = XQBuild::predicate(ARGS, @2, $1, $3, /*reverse=*/false); }
  ;

ReverseStepPredicates:
    ReverseStep
  | ReverseStepPredicates LSQUARE Expr RSQUARE { $$ = XQBuild::predicate(ARGS, @2, $1, $3, /*reverse=*/true); }
  ;

ForwardStep:
    ForwardAxis NodeTest { $$ = XQBuild::axisStep(ARGS, @1, static_cast<XQStep::Axis>($1), $2); }
  | AT_SIGN NodeTest { $$ = XQBuild::axisStep(ARGS, @1, XQStep::ATTRIBUTE, $2); }
  | NodeTest { $$ = XQBuild::abbreviatedStep(ARGS, @1, $1); }
  ;

ForwardAxis:
    CHILD COLON_COLON { $$ = XQStep::CHILD; }
  | DESCENDANT COLON_COLON { $$ = XQStep::DESCENDANT; }
  | ATTRIBUTE COLON_COLON { $$ = XQStep::ATTRIBUTE; }
  | SELF COLON_COLON { $$ = XQStep::SELF; }
  | DESCENDANT_OR_SELF COLON_COLON { $$ = XQStep::DESCENDANT_OR_SELF; }
  | FOLLOWING_SIBLING COLON_COLON { $$ = XQStep::FOLLOWING_SIBLING; }
  | FOLLOWING COLON_COLON { $$ = XQStep::FOLLOWING; }
  | NAMESPACE COLON_COLON { $$ = XQStep::NAMESPACE; }
  ;

ReverseStep:
    ReverseAxis NodeTest { $$ = XQBuild::axisStep(ARGS, @1, static_cast<XQStep::Axis>($1), $2); }
  | DOT_DOT { $$ = XQBuild::parentStep(ARGS, @1); }
  ;

ReverseAxis:
    PARENT COLON_COLON { $$ = XQStep::PARENT; }
  | ANCESTOR COLON_COLON { $$ = XQStep::ANCESTOR; }
  | PRECEDING_SIBLING COLON_COLON { $$ = XQStep::PRECEDING_SIBLING; }
  | PRECEDING COLON_COLON { $$ = XQStep::PRECEDING; }
  | ANCESTOR_OR_SELF COLON_COLON { $$ = XQStep::ANCESTOR_OR_SELF; }
  ;

NodeTest:
    KindTest { $$ = XQBuild::kindNodeTest(ARGS, $1); }
  | QNameValue { $$ = XQBuild::nameNodeTest(ARGS, $1); }
  | ASTERISK { $$ = XQBuild::wildcardNodeTest(ARGS, nullptr, nullptr); }
  | NCNAME_COLON_STAR { $$ = XQBuild::wildcardNodeTest(ARGS, $1, nullptr); }
  | STAR_COLON_NCNAME { $$ = XQBuild::wildcardNodeTest(ARGS, nullptr, $1); }
  ;

FilterExpr:
    PrimaryExpr
  | FilterExpr LSQUARE Expr RSQUARE { $$ = XQBuild::predicate(ARGS, @2, $1, $3, /*reverse=*/false); }
  | DynamicFunctionInvocation
  ;

DynamicFunctionInvocation:
    FilterExpr LPAR RPAR { $$ = XQBuild::dynamicCall(ARGS, @1, @2, $1, nullptr); }
  | FilterExpr LPAR ArgumentList RPAR { $$ = XQBuild::dynamicCall(ARGS, @1, @2, $1, $3); }
  ;

PrimaryExpr:
    Literal
  | VarRef
  | ParenthesizedExpr
  | ContextItemExpr
  | FunctionCall
  | OrderedExpr
  | UnorderedExpr
  | FunctionItemExpr
  | Constructor
  ;

Literal:
    NumericLiteral
  | StringLiteral { $$ = XQBuild::stringLiteral(ARGS, @1, $1); }
  ;

NumericLiteral:
    INTEGER_NUMBER { $$ = XQBuild::integerLiteral(ARGS, @1, $1); }
  | DECIMAL_NUMBER { $$ = XQBuild::decimalLiteral(ARGS, @1, $1); }
  | DOUBLE_NUMBER { $$ = XQBuild::doubleLiteral(ARGS, @1, $1); }
  ;

VarRef:
    DOLLAR VarName { $$ = XQBuild::variable(ARGS, @1, $2); }
  ;

ParenthesizedExpr:
    LPAR RPAR { $$ = XQBuild::emptySequence(ARGS, @1); }
  | LPAR Expr RPAR { $$ = $2; }
  ;

ContextItemExpr:
    DOT { $$ = XQBuild::contextItem(ARGS, @1); }
  ;

OrderedExpr:
    ORDERED LBRACE Expr RBRACE { $$ = XQBuild::orderingChange(ARGS, @1, StaticContext::NODES_ORDERED, $3); }
  ;

UnorderedExpr:
    UNORDERED LBRACE Expr RBRACE { $$ = XQBuild::orderingChange(ARGS, @1, StaticContext::NODES_UNORDERED, $3); }
  ;

FunctionCall:
    FunctionName LPAR RPAR { $$ = XQBuild::functionCall(ARGS, @1, $1, nullptr); }
  | FunctionName LPAR ArgumentList RPAR { $$ = XQBuild::staticCall(ARGS, @1, @2, $1, $3); }
  ;

ArgumentList:
    Argument { $$ = XQBuild::argumentList(ARGS, $1); }
  | ArgumentList COMMA Argument { $1->push_back($3); $$ = $1; }
  ;

/* A "?" placeholder is a null entry. */
Argument:
    ExprSingle
  | QUESTION_MARK { $$ = XQBuild::argumentPlaceholder(ARGS, @1); }
  ;

FunctionItemExpr:
    LiteralFunctionItem
  | InlineFunction
  ;

LiteralFunctionItem:
    FunctionName HASH INTEGER_NUMBER { $$ = XQBuild::functionRef(ARGS, @1, $1, $3); }
  ;

/* Unlike the declarations of XQuery, these types are XPath 3.0 too. */
InlineFunction:
    FUNCTION_EXT InlineParamList InlineReturnType EnclosedExpr {
      $$ = XQBuild::inlineFunction(ARGS, @1, $2, $3, $4);
    }
  ;

InlineParamList:
    LPAR RPAR { $$ = nullptr; }
  | LPAR InlineParams RPAR { $$ = $2; }
  ;

InlineParams:
    InlineParam { $$ = XQBuild::paramList(ARGS, $1); }
  | InlineParams COMMA InlineParam { $1->push_back($3); $$ = $1; }
  ;

InlineParam:
    DOLLAR VarName { $$ = XQBuild::param(ARGS, @1, $2, XQBuild::defaultType(ARGS, @2)); }
  | DOLLAR VarName AS SequenceType { $$ = XQBuild::param(ARGS, @1, $2, $4); }
  ;

InlineReturnType:
    %empty { $$ = XQBuild::defaultType(ARGS, @$); }
  | AS SequenceType { $$ = $2; }
  ;

/* Node constructors: direct XML and the computed forms. */

Constructor:
    DirectConstructor { XQBuild::gateConstructor(ARGS, @1); $$ = $1; }
  | ComputedConstructor { XQBuild::gateConstructor(ARGS, @1); $$ = $1; }
  ;

DirectConstructor:
    DirElemConstructor
  | DirCommentConstructor
  | DirPIConstructor
  ;

DirElemConstructor:
    LESS_THAN_OP_OR_TAG StartTagName DirAttributeList TagWhitespace EMPTY_TAG_CLOSE {
      $$ = XQBuild::directElement(ARGS, @1, @2, $2, $3, nullptr);
    }
  | LESS_THAN_OP_OR_TAG StartTagName DirAttributeList TagWhitespace START_TAG_CLOSE DirElemContent
    END_TAG_OPEN QNAME TagWhitespace END_TAG_CLOSE {
      $$ = XQBuild::directElement(ARGS, @1, @2, $2, $3, $6, @7, $8);
    }
  ;

/* The lexer reads "xmlns" in a start tag as a namespace declaration; as the
   element's own name it is an ordinary name. */
StartTagName:
    QNAME
  | XMLNS_QNAME { $$ = XQBuild::xmlnsElementName(ARGS, @1, $1); }
  ;

TagWhitespace:
    %empty
  | WHITESPACE
  ;

/* Namespace declarations go to the front of the list as they come. */
DirAttributeList:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | DirAttributeList WHITESPACE QNAME TagWhitespace VALUE_INDICATOR TagWhitespace DirAttributeValue {
      $$ = XQBuild::addAttribute(ARGS, $1, @3, $3, $7);
    }
  | DirAttributeList WHITESPACE XMLNS_QNAME TagWhitespace VALUE_INDICATOR TagWhitespace NamespaceDeclarationValue {
      $$ = XQBuild::addNamespaceDeclaration(ARGS, $1, @3, $3, $7);
    }
  ;

DirAttributeValue:
    OPEN_QUOT QuotAttrValueContent CLOSE_QUOT { $$ = $2; }
  | OPEN_APOS AposAttrValueContent CLOSE_APOS { $$ = $2; }
  ;

QuotAttrValueContent:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | QuotAttrValueContent QUOT_ATTR_CONTENT { $$ = XQBuild::appendText(ARGS, $1, @2, $2); }
  | QuotAttrValueContent LBRACE Expr RBRACE { $1->push_back($3); $$ = $1; }
  ;

AposAttrValueContent:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | AposAttrValueContent APOS_ATTR_CONTENT { $$ = XQBuild::appendText(ARGS, $1, @2, $2); }
  | AposAttrValueContent LBRACE Expr RBRACE { $1->push_back($3); $$ = $1; }
  ;

NamespaceDeclarationValue:
    OPEN_QUOT QuotNamespaceValueContent CLOSE_QUOT { $$ = $2; }
  | OPEN_APOS AposNamespaceValueContent CLOSE_APOS { $$ = $2; }
  ;

QuotNamespaceValueContent:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | QuotNamespaceValueContent QUOT_ATTR_CONTENT { $$ = XQBuild::appendText(ARGS, $1, @2, $2); }
  | QuotNamespaceValueContent LBRACE Expr RBRACE { XQBuild::enclosedInNamespaceDeclaration(ARGS, @2); }
  ;

AposNamespaceValueContent:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | AposNamespaceValueContent APOS_ATTR_CONTENT { $$ = XQBuild::appendText(ARGS, $1, @2, $2); }
  | AposNamespaceValueContent LBRACE Expr RBRACE { XQBuild::enclosedInNamespaceDeclaration(ARGS, @2); }
  ;

/* Whitespace the lexer found alone between markup is boundary whitespace. */
DirElemContent:
    %empty { $$ = XQBuild::newList<VectorOfASTNodes>(ARGS); }
  | DirElemContent DirectConstructor { $$ = XQBuild::appendDirectConstructor($1, $2); }
  | DirElemContent ELEMENT_CONTENT_TEXT { $$ = XQBuild::appendText(ARGS, $1, @2, $2); }
  | DirElemContent WHITESPACE_ELEMENT_CONTENT { $$ = XQBuild::appendBoundaryWhitespace(ARGS, $1, @2, $2); }
  | DirElemContent LBRACE Expr RBRACE { $1->push_back($3); $$ = $1; }
  ;

DirCommentConstructor:
    XML_COMMENT_START XML_COMMENT_CONTENT XML_COMMENT_END { $$ = XQBuild::directComment(ARGS, @1, @2, $2); }
  | XML_COMMENT_START XML_COMMENT_END { $$ = XQBuild::directComment(ARGS, @1, @1, nullptr); }
  ;

DirPIConstructor:
    PI_START PI_TARGET PI_CONTENT { $$ = XQBuild::directPI(ARGS, @1, @2, $2, @3, $3); }
  | PI_START PI_TARGET WHITESPACE PI_CONTENT { $$ = XQBuild::directPI(ARGS, @1, @2, $2, @4, $4); }
  ;

ComputedConstructor:
    CompDocConstructor
  | CompElemConstructor
  | CompAttrConstructor
  | CompNamespaceConstructor
  | CompTextConstructor
  | CompCommentConstructor
  | CompPIConstructor
  ;

/* "{" "}" is null: no content. */
EnclosedContent:
    LBRACE RBRACE { $$ = nullptr; }
  | LBRACE Expr RBRACE { $$ = $2; }
  ;

CompDocConstructor:
    DOCUMENT LBRACE Expr RBRACE { $$ = XQBuild::computedDocument(ARGS, @1, $3); }
  ;

CompElemConstructor:
    ELEMENT CONSTR_QNAME EnclosedContent {
      $$ = XQBuild::computedElement(ARGS, @1, XQBuild::directName(ARGS, @2, $2, /*element=*/true), $3);
    }
  | ELEMENT LBRACE Expr RBRACE EnclosedContent { $$ = XQBuild::computedElement(ARGS, @1, $3, $5); }
  ;

CompAttrConstructor:
    ATTRIBUTE CONSTR_QNAME EnclosedContent {
      $$ = XQBuild::computedAttribute(ARGS, @1, XQBuild::directName(ARGS, @2, $2, /*element=*/false), $3);
    }
  | ATTRIBUTE LBRACE Expr RBRACE EnclosedContent { $$ = XQBuild::computedAttribute(ARGS, @1, $3, $5); }
  ;

CompNamespaceConstructor:
    NAMESPACE CONSTR_QNAME EnclosedContent {
      XQBuild::gateUnless3OrExtensions(ARGS, @1, "CompNamespaceConstructor");
      $$ = XQBuild::computedNamespace(ARGS, @1, XQBuild::ncnameLiteral(ARGS, @2, $2), $3);
    }
  | NAMESPACE LBRACE Expr RBRACE EnclosedContent {
      XQBuild::gateUnless3OrExtensions(ARGS, @1, "CompNamespaceConstructor");
      $$ = XQBuild::computedNamespace(ARGS, @1, $3, $5);
    }
  ;

CompTextConstructor:
    TEXT LBRACE Expr RBRACE { $$ = XQBuild::computedText(ARGS, @1, $3); }
  ;

CompCommentConstructor:
    COMMENT LBRACE Expr RBRACE { $$ = XQBuild::computedComment(ARGS, @1, $3); }
  ;

CompPIConstructor:
    PROCESSING_INSTRUCTION_KEYWORD CONSTR_QNAME EnclosedContent {
      $$ = XQBuild::computedPI(ARGS, @1, XQBuild::ncnameLiteral(ARGS, @2, $2), @3, $3);
    }
  | PROCESSING_INSTRUCTION_KEYWORD LBRACE Expr RBRACE EnclosedContent {
      $$ = XQBuild::computedPI(ARGS, @1, $3, @5, $5);
    }
  ;

/* Sequence types. */

SingleType:
    AtomicType { $$ = XQBuild::singleType(ARGS, @1, $1, false); }
  | AtomicType QUESTION_MARK { $$ = XQBuild::singleType(ARGS, @1, $1, true); }
  ;

/* The binding rules use it; empty stands for item()*. */
TypeDeclaration:
    %empty { $$ = XQBuild::defaultType(ARGS, @$); }
  | AS SequenceType { $$ = XQBuild::typeDeclaration(ARGS, @1, $2); }
  ;

SequenceType:
    ItemType OccurrenceIndicator {
      $$ = XQBuild::sequenceType(ARGS, @1, $1, static_cast<SequenceType::OccurrenceIndicator>($2));
    }
  | EMPTY_SEQUENCE LPAR RPAR { $$ = XQBuild::emptySequenceType(ARGS, @1); }
  ;

/* An occurrence indicator binds to the type: "instance of xs:integer + 1" reads
   the "+" as the indicator, so the shift is the intended resolution. */
OccurrenceIndicator:
    %empty { $$ = SequenceType::OCCURS_ONCE; }
  | ASTERISK { $$ = SequenceType::OCCURS_ANY; }
  | PLUS { $$ = SequenceType::OCCURS_ONE_OR_MORE; }
  | QUESTION_MARK { $$ = SequenceType::OCCURS_OPTIONAL; }
  ;

ItemType:
    AtomicType { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ATOMIC_TYPE_TEST, nullptr, $1); }
  | KindTest
  | ITEM LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ANY_ITEM_TEST); }
  | FunctionTest
  | LPAR ItemType RPAR { $$ = $2; }
  ;

AtomicType:
    QName
  ;

KindTest:
    DocumentTest
  | ElementTest
  | AttributeTest
  | SchemaElementTest
  | SchemaAttributeTest
  | PITest
  | CommentTest
  | TextTest
  | NamespaceNodeTest
  | AnyKindTest
  ;

AnyKindTest:
    NODE LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ANY_NODE_TEST); }
  ;

/* The wrapped test is re-kinded, not copied. */
DocumentTest:
    DOCUMENT_NODE LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::DOCUMENT_ELEMENT_TEST); }
  | DOCUMENT_NODE LPAR ElementTest RPAR {
      $3->setItemTestType(SequenceType::ItemType::DOCUMENT_ELEMENT_TEST);
      $$ = $3;
    }
  | DOCUMENT_NODE LPAR SchemaElementTest RPAR {
      $3->setItemTestType(SequenceType::ItemType::DOCUMENT_SCHEMA_ELEMENT_TEST);
      $$ = $3;
    }
  ;

TextTest:
    TEXT LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::TEXT_TEST); }
  ;

CommentTest:
    COMMENT LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::COMMENT_TEST); }
  ;

NamespaceNodeTest:
    NAMESPACE_NODE LPAR RPAR {
      XQBuild::gateUnless3(ARGS, @1, "NamespaceNodeTest");
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::NAMESPACE_NODE_TEST);
    }
  ;

PITest:
    PROCESSING_INSTRUCTION_KEYWORD LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::PI_TEST); }
  | PROCESSING_INSTRUCTION_KEYWORD LPAR NCName RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::PI_TEST, XQBuild::qname(ARGS, $3));
    }
  | PROCESSING_INSTRUCTION_KEYWORD LPAR StringLiteral RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::PI_TEST, XQBuild::piTargetLiteral(ARGS, @3, $3));
    }
  ;

AttributeTest:
    ATTRIBUTE LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ATTRIBUTE_TEST); }
  | ATTRIBUTE LPAR AttribNameOrWildcard RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ATTRIBUTE_TEST, $3);
    }
  | ATTRIBUTE LPAR AttribNameOrWildcard COMMA TypeName RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ATTRIBUTE_TEST, $3, $5);
    }
  ;

AttribNameOrWildcard:
    QName
  | ASTERISK { $$ = nullptr; }
  ;

SchemaAttributeTest:
    SCHEMA_ATTRIBUTE LPAR QName RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::SCHEMA_ATTRIBUTE_TEST, $3);
    }
  ;

ElementTest:
    ELEMENT LPAR RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ELEMENT_TEST); }
  | ELEMENT LPAR ElementNameOrWildcard RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ELEMENT_TEST, $3);
    }
  | ELEMENT LPAR ElementNameOrWildcard COMMA TypeName RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ELEMENT_TEST, $3, $5);
    }
  | ELEMENT LPAR ElementNameOrWildcard COMMA TypeName QUESTION_MARK RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::ELEMENT_TEST, $3, $5);
      $$->setAllowNilled(true);
    }
  ;

ElementNameOrWildcard:
    QName
  | ASTERISK { $$ = nullptr; }
  ;

SchemaElementTest:
    SCHEMA_ELEMENT LPAR QName RPAR {
      $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::SCHEMA_ELEMENT_TEST, $3);
    }
  ;

TypeName:
    QName
  ;

FunctionTest:
    FUNCTION_EXT LPAR ASTERISK RPAR { $$ = XQBuild::itemType(ARGS, SequenceType::ItemType::FUNCTION_TEST); }
  | FUNCTION_EXT LPAR RPAR AS SequenceType {
      $$ = XQBuild::functionTest(ARGS, XQBuild::sequenceTypeList(ARGS, nullptr), $5);
    }
  | FUNCTION_EXT LPAR FunctionTypeArguments RPAR AS SequenceType { $$ = XQBuild::functionTest(ARGS, $3, $6); }
  ;

FunctionTypeArguments:
    SequenceType { $$ = XQBuild::sequenceTypeList(ARGS, $1); }
  | FunctionTypeArguments COMMA SequenceType { $1->push_back($3); $$ = $1; }
  ;

URILiteral:
    StringLiteral { $$ = XQBuild::uriLiteral(ARGS, @1, $1); }
  ;

/* Literals and names. */

StringLiteral:
    STRING_LITERAL
  ;

NCName:
    QNameValue { $$ = XQBuild::ncname(ARGS, @1, $1); }
  ;

QName:
    QNameValue { $$ = XQBuild::qname(ARGS, $1); }
  ;

VarName:
    QNameValue
  ;

/* Words that name variables, elements, types and options but not functions. */
QNameValue:
    FunctionName
  | ATTRIBUTE | COMMENT | DOCUMENT_NODE | ELEMENT | ITEM | IF
  | NODE | PROCESSING_INSTRUCTION_KEYWORD | SCHEMA_ATTRIBUTE | SCHEMA_ELEMENT | TEXT | TYPESWITCH
  | EMPTY_SEQUENCE | NAMESPACE_NODE | FUNCTION_EXT
  ;

/* Each keyword stands for its own text. "count", "xquery", "module" and the
   look-ahead forms of "without", "at" and "case" are never names: the lexer
   returns a name token wherever they are not meant. */
FunctionName:
    QNAME
  | BOUNDARY_SPACE | FT_OPTION | BASE_URI | LAX | STRICT | IDIV
  | CHILD | DESCENDANT | SELF | DESCENDANT_OR_SELF | FOLLOWING_SIBLING | FOLLOWING
  | PARENT | ANCESTOR | PRECEDING_SIBLING | PRECEDING | ANCESTOR_OR_SELF | DOCUMENT
  | NOT | SENSITIVE | INSENSITIVE | DIACRITICS | WITHOUT | STEMMING
  | THESAURUS | STOP | WILDCARDS | ENTIRE | CONTENT | WORD
  | TYPE | START | END | MOST | SKIP | COPY
  | VALUE | EQ | NE | LT | LE | GT
  | GE | AT | VARIABLE | RETURN | FOR | IN
  | LET | WHERE | BY | ORDER | STABLE | ASCENDING
  | DESCENDING | EMPTY | GREATEST | LEAST | COLLATION | SOME
  | EVERY | SATISFIES | CASE | AS | THEN | ELSE
  | OR | AND | INSTANCE | OF | CASTABLE | TO
  | DIV | MOD | UNION | INTERSECT | EXCEPT | VALIDATE
  | CAST | TREAT | IS | PRESERVE | STRIP | NAMESPACE
  | EXTERNAL | ENCODING | NO_PRESERVE | INHERIT | NO_INHERIT | DECLARE
  | CONSTRUCTION | ORDERING | DEFAULT | COPY_NAMESPACES | OPTION | VERSION
  | IMPORT | SCHEMA | FUNCTION | SCORE | USING | NO
  | CONTAINS | WEIGHT | WINDOW | DISTANCE | OCCURS | TIMES
  | SAME | DIFFERENT | LOWERCASE | UPPERCASE | RELATIONSHIP | LEVELS
  | LANGUAGE | ANY | ALL | PHRASE | EXACTLY | FROM
  | WORDS | SENTENCES | PARAGRAPHS | SENTENCE | PARAGRAPH | REPLACE
  | MODIFY | FIRST | INSERT | BEFORE | AFTER | REVALIDATION
  | WITH | NODES | RENAME | LAST | DELETE | INTO
  | UPDATING | ORDERED | UNORDERED | ID | KEY | TEMPLATE
  | MATCHES | NAME | CALL | APPLY | TEMPLATES | MODE
  | FTOR | FTAND | FTNOT | PRIVATE | PUBLIC | DETERMINISTIC
  | NONDETERMINISTIC
  ;

%%

/* The syntax-error message lists the tokens that have an explicit action in
   the state, in ascending order, or none when there are more than four. */
static int yyreport_syntax_error(const yypcontext_t* context, void* args) {
  const int row = yypact[*context->yyssp];
  const bool hasRow = !yypact_value_is_default(row);
  std::vector<int> expected;
  if (hasRow) {
    const int first = row < 0 ? -row : 0;
    const int limit = YYLAST - row + 1 < YYNTOKENS ? YYLAST - row + 1 : YYNTOKENS;
    for (int kind = first; kind < limit; ++kind)
      if (yycheck[kind + row] == kind && kind != YYSYMBOL_YYerror) expected.push_back(XQToken::fromSymbolKind(kind));
  }
  raiseParserError(ARGS, syntaxErrorMessage(XQToken::fromSymbolKind(yypcontext_token(context)), hasRow, expected));
  return 0;
}
